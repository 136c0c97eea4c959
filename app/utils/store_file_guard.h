#pragma once
// Keeps a store from shrinking its file unseen. A store that reads its file
// record by record may leave records out (a topic whose id is text, a test
// that breaks its rules, a pupil number beyond any ID grid); a later save
// would then write the file without them. A file that did not read in full,
// or not at all, is therefore copied beside itself as soon as it is read,
// the teacher is told how many records were left out (or that the file could
// not be read) and where the copy lies, and a save over such a file that has
// no copy fails, leaving the file as it is.

#include <QString>
#include <functional>
#include <optional>

namespace zm {

// How much of its file one read of a store took in.
struct StoreRead {
    enum class Kind { Missing, Whole, Partial, Unreadable } kind = Kind::Missing;
    int skipped = 0;  // Partial: records left out or not read in full

    bool whole() const { return kind == Kind::Missing || kind == Kind::Whole; }
};

// What a store's messages call its file.
struct StoreWords {
    QString subject;     // "Mavzular": "Mavzular faylini …", "Mavzular faylidagi …"
    QString fileName;    // "mavzular.json"
    QString copyName;    // the first copy's plain name ("mavzular.json.buzilgan"), or none
    QString saveFailed;  // "Mavzularni saqlab bo'lmadi: "
};

class StoreFileGuard {
public:
    explicit StoreFileGuard(StoreWords words);

    // After the store read the file at path; stamp is the file's fileStamp
    // taken before the bytes were read. A file that did not read in full gets
    // its copy now, and the teacher is told once for each state of the file.
    void afterRead(const QString& path, const QString& stamp, const StoreRead& read);
    // Before the store writes over path. When the file changed since it was
    // last seen in full, reread says how it reads now; one that does not read
    // in full must have a copy. Throws UserError (saveFailed and the reason)
    // when no copy can be made; the file then stays.
    void beforeWrite(const QString& path, const std::function<StoreRead()>& reread);
    // Writes bytes over path (beforeWrite, then writeFileSafely). Throws
    // UserError with the reason in the teacher's words.
    void write(const QString& path, const QByteArray& bytes,
               const std::function<StoreRead()>& reread);

    // The message for the teacher, once; none when there is nothing new.
    std::optional<QString> takeNotice();

private:
    // Keeps a copy of the file state stamp unless it has one; words the notice
    // when this state was not told yet, or its copy was not. False when the
    // state has no copy.
    bool keep(const QString& path, const QString& stamp, const StoreRead& read);
    QString noticeText(const StoreRead& read, const std::optional<QString>& copy) const;

    StoreWords words_;
    QString wholeStamp_;     // the file as last read in full or written here
    QString keptStamp_;      // the file state whose copy lies beside it
    QString keptPath_;       // where that copy lies
    QString toldStamp_;      // the file state the teacher was told about
    bool toldCopy_ = false;  // and whether the message named its copy
    std::optional<QString> notice_;
};

}  // namespace zm

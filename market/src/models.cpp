/*
 * Reads the JSON of the catalog and of the installed registry into typed records, and writes
 * registry entries back. Faults in the input are met in three ways: an entry without its required
 * texts is returned as nothing, many optional values of the wrong kind fall back or stay absent,
 * and a few wrong kinds throw so that the caller gives up the whole document. Values are fetched
 * by key and passed through the small helpers at the top, which decide between these outcomes. A
 * change of helper for a field therefore changes how much of a document one bad value can cost.
 */
#include "market/src/models.h"

#include <stdexcept>

#include "app/utils/json_text.h"

namespace zm {

namespace {

using Json = nlohmann::ordered_json;

// A value that stands where a text was expected, as its text; null and a
// missing key as the fallback.
QString textOf(const Json& value, const QString& fallback = {}) {
    // Null is handled before conversion so that it takes the fallback and is not turned into a
    // text of its own.
    if (value.is_null()) return fallback;
    return jsonTextForm(value).value_or(fallback);
}

// An empty text counts as absent here, so a target with "url": "" has no url and callers need to
// test only whether the optional is set.
std::optional<QString> nonEmptyText(const Json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return std::nullopt;
    return jsonString(value);
}

// Unlike nonEmptyText, this keeps an empty text as a present value.
std::optional<QString> anyText(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return jsonString(value);
}

// Each element of a list as its text; a value that is there but is no list
// spoils the whole catalog.
QStringList textList(const Json& value, const char* key) {
    // Null gives an empty list without complaint. An element that has no text form becomes an
    // empty string, so the later elements keep their positions.
    QStringList out;
    if (value.is_null()) return out;
    if (!value.is_array()) throw std::invalid_argument(std::string(key) + " is not a list");
    for (const Json& element : value) out.append(jsonTextForm(element).value_or(QString()));
    return out;
}

// Gives 0 to 15 for an ASCII hexadecimal digit of either case and -1 for other characters,
// including digits of other scripts.
int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

}  // namespace

// A field of the wrong kind does not reject the target: an object whose "url" is a number still
// gives a target, with url absent.
std::optional<MarketTarget> MarketTarget::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    MarketTarget t;
    t.url = nonEmptyText(jsonAt(value, "url"));
    t.play = nonEmptyText(jsonAt(value, "play"));
    t.version = nonEmptyText(jsonAt(value, "version"));
    t.build = jsonInt(jsonAt(value, "build"));
    t.sha256 = nonEmptyText(jsonAt(value, "sha256"));
    t.size = jsonInt64(jsonAt(value, "size"));
    t.exe = nonEmptyText(jsonAt(value, "exe"));
    return t;
}

QRgb MarketApp::colorOf(const Json& value) {
    QString text = textOf(value);
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    // One '#' is removed wherever it stands; a second one fails as a digit below and gives the
    // default colour.
    if (hash >= 0) text.remove(hash, 1);
    // Base 16 into 64 bits: at most 16 digits after leading zeros.
    quint64 number = 0;
    int digits = 0;
    if (text.isEmpty()) return kMarketDefaultColor;
    for (QChar c : text) {
        const int v = hexValue(c);
        if (v < 0) return kMarketDefaultColor;
        // Leading zeros are skipped without being counted, so the limit of 16 applies to
        // significant digits and the shift below cannot push bits out of the 64.
        if (number == 0 && v == 0) continue;
        if (++digits > 16) return kMarketDefaultColor;
        number = number << 4 | quint64(v);
    }
    // Only the low 24 bits are kept and the alpha is set to opaque: "#80FF8800" reads as
    // 0x80FF8800, is masked to 0xFF8800 and becomes 0xFFFF8800.
    return 0xFF000000u | QRgb(number & 0xFFFFFFu);
}

std::optional<MarketApp> MarketApp::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& id = jsonAt(value, "id");
    const Json& name = jsonAt(value, "name");
    if (!id.is_string() || !name.is_string()) return std::nullopt;
    MarketApp app;
    app.id = jsonString(id);
    app.name = jsonString(name);
    // A target that is not an object is passed over while the others stay. The ordered JSON type
    // keeps the keys as the document lists them, which gives the order of the list.
    const Json& targets = jsonAt(value, "targets");
    if (targets.is_object()) {
        for (auto it = targets.begin(); it != targets.end(); ++it)
            if (std::optional<MarketTarget> t = MarketTarget::fromJson(it.value()))
                app.targets.append({QString::fromStdString(it.key()), *t});
    }
    // Values are kept as raw JSON, and a key is present in app.ru only if its kind was right. The
    // elements of "features" are not checked here, so a reader of them must expect any kind.
    const Json& ru = jsonAt(value, "ru");
    if (ru.is_object()) {
        for (const char* key : {"tagline", "description"})
            if (jsonAt(ru, key).is_string()) app.ru[key] = Json{{"text", jsonAt(ru, key)}};
        if (jsonAt(ru, "features").is_array())
            app.ru["features"] = Json{{"list", jsonAt(ru, "features")}};
    }
    app.tagline = textOf(jsonAt(value, "tagline"));
    app.description = textOf(jsonAt(value, "description"));
    app.category = textOf(jsonAt(value, "category"), QStringLiteral("asbob"));
    // This and "shots" below can throw, which leaves the function with no entry at all, unlike the
    // early returns that drop just this one.
    app.features = textList(jsonAt(value, "features"), "features");
    app.color = colorOf(jsonAt(value, "color"));
    app.icon = anyText(jsonAt(value, "icon"));
    app.shots = textList(jsonAt(value, "shots"), "shots");
    app.scheme = anyText(jsonAt(value, "scheme"));
    app.soon = jsonTrue(jsonAt(value, "soon"));
    app.downloads = jsonInt64(jsonAt(value, "downloads"));
    return app;
}

// The pointer leads into this object's own list: it is valid only while the MarketApp lives and
// its targets are unchanged. Null means the platform is not offered.
const MarketTarget* MarketApp::target(const QString& platform) const {
    for (const auto& [name, t] : targets)
        if (name == platform) return &t;
    return nullptr;
}

std::optional<InstalledApp> InstalledApp::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const Json& id = jsonAt(value, "id");
    const Json& dir = jsonAt(value, "dir");
    const Json& exe = jsonAt(value, "exe");
    if (!id.is_string() || !dir.is_string() || !exe.is_string()) return std::nullopt;
    InstalledApp app;
    app.id = jsonString(id);
    app.dir = jsonString(dir);
    app.exe = jsonString(exe);
    const Json& version = jsonAt(value, "version");
    // Null must pass as absent, because toJson writes null for a missing version or build and its
    // output has to read back.
    if (!version.is_null()) {
        if (!version.is_string()) throw std::invalid_argument("version is not a text");
        app.version = jsonString(version);
    }
    const Json& build = jsonAt(value, "build");
    if (!build.is_null()) {
        if (!build.is_number()) throw std::invalid_argument("build is not a number");
        app.build = jsonInt(build);
    }
    return app;
}

// The keys are written in the order of these lines, since the ordered JSON type keeps insertion
// order.
Json InstalledApp::toJson() const {
    Json out = jsonObject(5);
    out["id"] = id.toStdString();
    out["version"] = version ? Json(version->toStdString()) : Json(nullptr);
    out["build"] = build ? Json(*build) : Json(nullptr);
    out["dir"] = dir.toStdString();
    out["exe"] = exe.toStdString();
    return out;
}

}  // namespace zm

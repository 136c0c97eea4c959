#pragma once
// Folder rights for tests that run as root: root writes into any folder,
// whatever its rights, so a read-only folder would not refuse it. While a
// PlainUserRights lives, this thread writes as an ordinary user would (the
// override of the folder rights is switched off, and on again at the end).

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#endif

namespace zm::test {

class PlainUserRights {
public:
    PlainUserRights() {
#ifdef Q_OS_LINUX
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct plain[2];
        std::memcpy(plain, saved_, sizeof plain);
        plain[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        switched_ = ::syscall(SYS_capset, &header_, plain) == 0;
#endif
    }
    ~PlainUserRights() {
#ifdef Q_OS_LINUX
        if (switched_) ::syscall(SYS_capset, &header_, saved_);
#endif
    }
    PlainUserRights(const PlainUserRights&) = delete;
    PlainUserRights& operator=(const PlainUserRights&) = delete;

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool switched_ = false;
#endif
};

}  // namespace zm::test

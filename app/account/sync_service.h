#pragma once
// The background synchronisation of the local files with the server. Only
// its home test lives here so far: the frame installs it at start.

#include <functional>

namespace zm {

class SyncService {
public:
    // Whether the home screen is showing; the default answers true.
    static std::function<bool()> isHome;
};

}  // namespace zm

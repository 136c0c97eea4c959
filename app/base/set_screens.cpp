/*
 * Each function returns a reference to its own static std::function, empty until assigned, so
 * callers must test it before calling.
 */
#include "app/base/set_screens.h"

namespace zm {

SetScreens::ForSet& SetScreens::compose() {
    static ForSet maker;
    return maker;
}

SetScreens::ForSet& SetScreens::genetic() {
    static ForSet maker;
    return maker;
}

SetScreens::ForSet& SetScreens::picture() {
    static ForSet maker;
    return maker;
}

SetScreens::ForReactions& SetScreens::generator() {
    static ForReactions maker;
    return maker;
}

}  // namespace zm

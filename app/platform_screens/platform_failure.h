#pragma once
// The text a platform screen shows for a request that failed: the message
// of an ApiException as it stands, and for a reply of the wrong shape (or
// any other failure of reading it) the client's text for a reply it could
// not read.

#include <QString>
#include <exception>

namespace zm {

QString platformFailureText(const std::exception_ptr& failure);

}  // namespace zm

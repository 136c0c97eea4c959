#pragma once
// The failure of reading a SMILES text: one message in the user's language,
// which the caller shows inside its own sentence.

#include "app/utils/user_error.h"

namespace zm {

class SmilesException : public UserError {
public:
    using UserError::UserError;
};

}  // namespace zm

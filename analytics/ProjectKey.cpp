/*
 * Accepts a key only at exactly 32 characters, digits or a to f; uppercase fails.
 */
#include "analytics/ProjectKey.h"

namespace Analytics {

bool ProjectKey::IsWellFormed() const {
    if (_text.size() != 32) return false;
    for (char c : _text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace Analytics

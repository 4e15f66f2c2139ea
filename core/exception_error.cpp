// SPDX-License-Identifier: MIT
#include "core/exception_error.h"

#include <new>
#include <stdexcept>

namespace core {

platform::PlatformError ErrorOfCurrentException(const std::u16string& detail) {
    try {
        // Rethrows the exception being handled so that the clauses below can sort it by type; with
        // none being handled, this ends the program through std::terminate. A PlatformError comes
        // back unchanged, without detail.
        throw;
    } catch (const platform::PlatformError& error) {
        return error;
    } catch (const std::bad_alloc&) {
        return platform::PlatformError(platform::ErrorNumber::OutOfMemory, detail);
    } catch (const std::length_error&) {
        return platform::PlatformError(platform::ErrorNumber::OutOfMemory, detail);
    } catch (...) {
        return platform::PlatformError(platform::ErrorNumber::Unexpected, detail);
    }
}

}  // namespace core

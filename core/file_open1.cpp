#include "core/file_open.h"

namespace core {

// Placeholder until the operation lands.
void FileOpen1(BatchContext&, std::u16string&) {}

}  // namespace core

#include "core/file_open.h"

namespace core {

// Placeholder until the operation lands.
void FileOpen2(BatchContext&, std::u16string&) {}

}  // namespace core

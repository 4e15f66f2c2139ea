#include "core/file_open.h"

namespace core {

// Placeholder until the driver lands.
void FileOpen(BatchContext&, std::u16string&) {}
void xyz(BatchContext&) {}

}  // namespace core

// SPDX-License-Identifier: MIT
#include "core/operations.h"

#include "core/file_open.h"

namespace core {

namespace {

// Keeps the batch operations in one constant table that lives as long as the program, so the span
// and pointers handed out from it stay valid and need no freeing.
constexpr Operation kOperations[] = {
    {mode::WrdFix, u"WRDﾌｧｲﾙの修正", false, FileOpen1},
    {mode::NewlineConversion, u"改行ｺｰﾄﾞの変更", false, FileOpen2},
    {mode::HeaderFiles, u"ﾍｯﾀﾞﾌｧｲﾙ作成", true, FileOpen3},
};

}  // namespace

std::span<const Operation> Operations() {
    return kOperations;
}

const Operation* OperationOf(std::int16_t mode) {
    for (const Operation& operation : kOperations) {
        if (operation.mode == mode) return &operation;
    }
    return nullptr;
}

}  // namespace core

#pragma once

namespace orv {

struct Shell;

// Registers the gold card (kind 103) and the metal card (kind 104) for the
// open-document operation, so lookup editors and reports open them by code.
void registerStockCardWindows(Shell &shell);

} // namespace orv

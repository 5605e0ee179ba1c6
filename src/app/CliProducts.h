#pragma once

#include <QStringList>

namespace orv::cli {

// orvanel-cli code FOLDER --kind K [--class C]: the code "Auto Code" puts
// into an empty product card of kind K (0..4) and class C (Seq or name).
int cmdCode(const QStringList &args);
// orvanel-cli barcode FOLDER [--date YYYY-MM-DD]: the next free barcode of
// the day (today when not given).
int cmdBarcode(const QStringList &args);

} // namespace orv::cli

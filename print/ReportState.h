#pragma once

#include <QString>

// What the printed lists show besides the list itself, held by the data module for as long as
// the program runs.
struct ReportState
{
    // The program's own version, printed in every list header.
    static constexpr const char* kProgramVersion = "10.0";

    // The final list printed right after a confirmed send, rather than the preliminary one.
    bool FinalListMode = false;
    // True only while the barcode order sheet is composed: its header has no column headings.
    bool BarcodeSheetMode = false;
    // The main window's version label, set by the start-up synchronisation.
    QString VersionText;
};

// Sets a mode for the life of the guard and clears it on every way out, errors included.
class ModeGuard
{
public:
    explicit ModeGuard(bool& mode) : m_mode(mode) { m_mode = true; }
    ~ModeGuard() { m_mode = false; }
    ModeGuard(const ModeGuard&) = delete;
    ModeGuard& operator=(const ModeGuard&) = delete;

private:
    bool& m_mode;
};

#pragma once

#include <QString>

// Settings that belong to this workstation: its installation, its user's choices and what it
// records itself. The laboratory's published settings never overwrite them.
namespace LocalSettings {
bool isLocalKey(const QString& name);
}

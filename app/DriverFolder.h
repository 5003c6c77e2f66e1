// The "driver" folder in the per-user data folder, where helper programs
// carried in the resources (":/res/exe/") are copied for use, and the record
// of the install path (the user's "Zelmor" settings, value "path").
#pragma once

#include <QString>

// Writes the path as the install-path record.
void saveInstallPath(const QString &path);
// The install-path record; empty when none was written.
QString installPath();

// The per-user data folder followed by "/driver/", created owner-only when
// missing.
QString getDriverDir();

// Copies ":/res/exe/<name>" into the driver folder when the copy is missing
// or force is set. The file is written under a temporary name and renamed
// into place, so a failed copy leaves an existing one untouched; the copy is
// readable, writable and executable by its owner only. False when nothing
// was copied (also when an existing copy was kept).
bool copyFileToLocal(const QString &name, bool force);

// Records the driver folder as install path and copies the display-driver
// installer and the remote-control service into it (without force). 0.
int extractHelperPrograms();

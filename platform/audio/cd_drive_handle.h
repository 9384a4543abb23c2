#pragma once
// The open drive that a disc and its track streams share (private to the
// CD layer): libcdio's handle and cd-paranoia's drive over it.

#include <cdio/paranoia/cdda.h>

namespace platform::audio {

struct CdDriveHandle {
  cdrom_drive_t* drive = nullptr;  // owns its CdIo_t
  ~CdDriveHandle() {
    if (drive) cdio_cddap_close(drive);
  }
};

}  // namespace platform::audio

// CRC-32 (the common reflected 0xEDB88320 polynomial) for checking stored bytes.
#pragma once

#include "toolkit/support/SupportDefs.h"

// Pass the previous result as `crc` to continue over a further block.
uint32 Crc32(const void* data, size_t size, uint32 crc = 0);

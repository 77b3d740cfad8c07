// The one update of the target file: the block goes in, nothing else.
#pragma once

#include "settings_block.h"

// Writes the block at SETTINGS_OFFSET of TARGET_FILE_NAME in the current
// folder, which must already exist; no other byte changes. Every step and
// every failure is reported on standard output; nothing is returned.
void write_settings(const settings_block& block);

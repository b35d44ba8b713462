#pragma once

// The board's hardware revision, from "/sys/board_revision/heron_revision"
// (through RootPath). A missing, unreadable, empty or non-numeric file, or a
// value below 1, gives revision 1. Shared by the keypad program and the
// factory tool, so it depends on nothing but QtCore.
int boardRevision();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

// How the desktop knows the window: its application id (the desktop entry's and the AppStream
// data's name) and its icon.
namespace tamberlo {

inline constexpr const char* kApplicationId = TAMBERLO_APPLICATION_ID;  // from CMake

// The icon theme's icon of that name when the desktop has one, else the sizes the program
// carries from 16 to 256 pixels.
QIcon program_icon();

// Names the running program after its desktop entry and gives every window its icon; called
// once the application object exists.
void apply_program_identity();

}  // namespace tamberlo

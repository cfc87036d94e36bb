#pragma once
/// The desktop runner's host application layer: opens links with the desktop's opener, shows
/// native alerts as an in-game panel, writes shares to the data folder, and installs the
/// simulated advertising network.

/// Installs the desktop host and the simulated ad network. Call once in main(), after the
/// engine's Files (package root, writable folder) are set up and before the application is
/// launched.
void installDesktopHost();

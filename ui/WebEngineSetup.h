#pragma once

// What the embedded browser needs before the application object exists.
namespace WebEngineSetup {
// Shared GL contexts; and, when the program runs as root, the browser's own sandbox off,
// because its engine refuses to start as root with it.
void prepare();
} // namespace WebEngineSetup

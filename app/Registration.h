#pragma once

namespace larkmoor_app {

// Makes every component type the content files may name known to the loader.
void RegisterComponents();

}  // namespace larkmoor_app

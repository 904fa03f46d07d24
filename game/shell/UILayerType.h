#pragma once

#include <cstdint>

namespace SrcFramework::UI {

// The three window layers under the UI root; the Top layer is also the toasts' anchor.
enum class UILayerType : int32_t { Top = 0, Middle = 1, Bottom = 2 };

// The kind of a window's open and close animation named in its template; nothing reads it.
enum class UIAnimType : int32_t { None = 0, ToBig = 1, ToSmall = 2, Custom = 3 };

}  // namespace SrcFramework::UI

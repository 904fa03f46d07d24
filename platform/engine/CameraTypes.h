#pragma once

#include <cstdint>

// The camera stand-in's enumerations (their numbers are the ones the engine layer uses on the wire).

namespace platform {

// How the camera renders the scene.
enum class RenderingPath : int32_t { FromSettings = -1, VertexLit = 0, Forward = 1, Deferred = 2 };

// How opaque objects are sorted before drawing.
enum class OpaqueSortMode : int32_t { Default = 0, FrontToBack = 1, NoDistanceSort = 2 };

// How transparent objects are sorted before drawing.
enum class TransparencySortMode : int32_t { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };

// What a camera is for.
enum class CameraType : int32_t { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };

// What a camera clears before it renders.
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Which depth textures a camera generates (a bit set).
enum class DepthTextureMode : int32_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

// How the sensor gate of a physical camera fits the resolution gate.
enum class GateFitMode : int32_t { None = 0, Vertical = 1, Horizontal = 2, Fill = 3, Overscan = 4 };

// Which eyes a camera renders for in stereo rendering (a bit set).
enum class StereoTargetEyeMask : int32_t { None = 0, Left = 1, Right = 2, Both = 3 };

// The view a point conversion uses: one eye, or the single view outside stereo rendering.
enum class MonoOrStereoEye : int32_t { Left = 0, Right = 1, Mono = 2 };

// One of the two eyes of stereo rendering.
enum class StereoscopicEye : int32_t { Left = 0, Right = 1 };

}  // namespace platform

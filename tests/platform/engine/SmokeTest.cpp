/*
 * Checks that these engine headers compile together and that a test engine with no added objects
 * runs two frames.
 */
#include "platform/engine/TestEngine.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/LegacyAnimation.h"
#include "platform/engine/SpriteRenderer.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { platform::TestEngine e; e.RunFrames(2); }

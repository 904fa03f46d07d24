#pragma once

namespace platform {
class Resources;
}

namespace game {

// Registers the shell's own window and widget templates at their resource paths: the login window
// ("UI/UI_Login"), the server-choice window ("UI/UI_Server") and the icon toast ("UI/PopMsgItem").
void RegisterShellTemplates(platform::Resources& resources);

}  // namespace game

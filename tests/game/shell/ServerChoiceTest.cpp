// Choosing the game server: the host of the chosen kind set on the client manager at creation, from the
// scene's list or the settings file's, and the server-choice window connecting to its chosen host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameStateScene.h"
#include "game/shell/ServiceSelect.h"
#include "game/shell/UIComponent.h"
#include "game/shell/UI_Login.h"
#include "game/shell/UI_Server.h"
#include "platform/store/StoreServices.h"
#include "platform/ui/Dropdown.h"

namespace game::testing {
namespace {

using platform::LogLevel;
using SrcFramework::Runtime::Component::UIComponent;

// Three cases fix where the host comes from. With a list in the scene, the kind picks an entry of
// it, here the second of three. With an empty one, both the list and the kind of the settings
// count. A list with no entry for the kind leaves the manager's ip alone and logs one error.
TEST(ServiceSelectTest, SetsTheHostOfTheChosenKindFromTheSceneOrTheSettings) {
    const struct {
        std::vector<std::string> sceneIps;
        ServerIPType type;
        std::string host;
    } cases[] = {
        {{"127.0.0.1", "test.example.invalid", "play.example.invalid"},
         ServerIPType::测试服,
         "test.example.invalid"},
        {{}, ServerIPType::本机, "play.example.invalid"},  // the settings' list and kind
        {{"127.0.0.1"}, ServerIPType::正式服, "unchanged"},
    };
    for (const auto& c : cases) {
        shell_test::ShellScene scene;
        platform::store::StoreSettings settings;
        settings.serverHosts = {"127.0.0.1", "test.example.invalid", "play.example.invalid"};
        // Picks the third settings host, counting from 0, so the empty-list case ends at
        // "play.example.invalid" although its own kind is 本机.
        settings.serverType = 2;
        platform::store::StoreServices::Of(*scene.engine).SetSettings(settings);
        Net::Component::ClientManager* manager = nullptr;
        // The fields are filled in after AddComponent, so the choice of host has to wait until the
        // batch ends. Added outside a batch, the component could be set up while its list is still
        // empty.
        scene.engine->Objects().BuildBatch([&] {
            platform::SceneObject& network = scene.engine->CreateObject("Network");
            manager = &network.AddComponent<Net::Component::ClientManager>();
            manager->startConnect = false;
            manager->ip = "unchanged";
            auto& select = network.AddComponent<ServiceSelect>();
            select.ips = c.sceneIps;
            select.serverIPType = c.type;
        });
        EXPECT_EQ(manager->ip, c.host);
        // The error count is checked in the good cases too, so a host that is set but also
        // reported as missing would fail.
        EXPECT_EQ(scene.Console().Count(LogLevel::Error, "ServiceSelect"), c.host == "unchanged" ? 1u : 0u);
    }
}

TEST_F(GameStateTest, TheServerChoiceWindowConnectsToTheChosenHostThenOpensTheLogin) {
    auto& engine = *game.scene.engine;
    engine.Assets().RegisterTemplate("UI/UI_Login",
                                     [](platform::SceneObject& root) { root.AddComponent<UI_Login>(); });
    // The inner engine hides the outer one, and taking it from the root lets the lambda do without
    // captures.
    engine.Assets().RegisterTemplate("UI/UI_Server", [](platform::SceneObject& root) {
        auto& window = root.AddComponent<UI_Server>();
        auto& engine = root.GetEngine();
        window.SelectBtn = &engine.CreateObject("SelectBtn", &root).AddComponent<platform::ui::Button>();
        window.Server_DropDown =
            &engine.CreateObject("Server_DropDown", &root).AddComponent<platform::ui::Dropdown>();
        window.Server_DropDown->options = {"本机", "其他"};
        window.ips = {"nowhere.example.invalid", "127.0.0.1"};
    });
    // Starts at the host of entry 0, so that only the change of the dropdown can explain the new
    // ip.
    game.manager->ip = "nowhere.example.invalid";
    auto* window = UIComponent::OpenUI<UI_Server>();
    game.Turn();
    // Choosing an entry is enough to set the manager's ip; the button is pressed only afterwards
    // and starts the connecting.
    window->Server_DropDown->SetValue(1);
    EXPECT_EQ(game.manager->ip, "127.0.0.1");
    window->SelectBtn->onClick.Invoke();
    // The login does not open within the click, so the game has to go on until its panel is
    // registered.
    ASSERT_TRUE(game.Until([&] { return UIComponent::GetPanel<UI_Login>() != nullptr; }));
    EXPECT_FALSE(window->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(game.DialogShown());
}

}  // namespace
}  // namespace game::testing

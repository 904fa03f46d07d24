#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::store {

// The notice board's set-up, given with the account service's.
struct NoticeBoardConfig {
    std::vector<std::pair<std::string, std::string>> dimensions;
    std::string templateType;
    std::string url;
};

// The store's notice board.
class INoticeBoard {
public:
    virtual ~INoticeBoard() = default;
    virtual void OpenPanel(std::function<void(int32_t code, const std::string& message)> onResult,
                           std::function<void()> onClose) = 0;
};

}  // namespace platform::store

#pragma once
// The callback shapes the two server clients and the charge hub use. The lists are multicast:
// subscribing appends, unsubscribing removes the last entry of the same owner, invoking calls
// every entry in subscription order.
#include <functional>
#include <memory>
#include <string>

#include "platform/event.h"

namespace platform {
class GameObject;
}
namespace NetWork {
struct Response;
struct Commodity;
} // namespace NetWork

struct CallbackDef {
    using OnCallBackParams0 = platform::Event<>;
    using OnCallBackParams1 = platform::Event<int>;
    using OnCallBackParams1_F = platform::Event<float>;
    using OnCallBackParams2 = platform::Event<platform::GameObject*>;
    using OnCallBack1String = platform::Event<const std::string&>;
    using OnCallBackParams1_Commodity = platform::Event<const NetWork::Commodity&>;
    // A parser of one answer text.
    using OnCallBackResp = std::function<std::shared_ptr<NetWork::Response>(const std::string& p1)>;
    // The parsers bound to API paths: the path and the answer text in, the typed answer out.
    using OnCallBackResp2 =
        std::function<std::shared_ptr<NetWork::Response>(const std::string& p1, const std::string& p2)>;
    using OnCallBackParamResp = platform::Event<const std::shared_ptr<NetWork::Response>&>;
};

#pragma once

#include <memory>

#include "game/shell/Requests.h"

namespace Net::Share {
class RPCModelTask;
}

namespace game {

// The outcome operations of a request object.
class ITsRequest {
public:
    virtual ~ITsRequest() = default;
    virtual void OnRequest() = 0;
    virtual void OnTimeout() = 0;
    // The answer and its result code (the reply's first value); the reply's cursor stands after it.
    virtual void OnDone(Net::Share::RPCModel& reply, int32_t code) = 0;
};

// A request object: SendRequest starts the request and returns at once; the outcome arrives later, on
// the main thread, through OnDone (answered in time) or OnTimeout ("请求操作超时!" as a toast, after the
// same text as an error line). The object lives until its outcome has run and is not reused.
class TsRequest : public ITsRequest, public std::enable_shared_from_this<TsRequest> {
public:
    void OnRequest() override {}
    void OnTimeout() override;
    void OnDone(Net::Share::RPCModel&, int32_t) override {}

    // `self` is kept until the outcome has run.
    static void SendRequest(std::shared_ptr<TsRequest> self, ProtoType type, RequestPars pars);
    void SendRequest(ProtoType type, RequestPars pars) {
        SendRequest(shared_from_this(), type, std::move(pars));
    }
};

// Raises an item's quality (request 326, [the item's id]).
class ReqEquipUp final : public TsRequest {
public:
    void OnDone(Net::Share::RPCModel& reply, int32_t code) override;
};

// Gives a role's attribute points back (request 327, [the role's id]).
class ReqResetRolePoint final : public TsRequest {
public:
    void OnDone(Net::Share::RPCModel& reply, int32_t code) override;
};

// The attribute-point panel of the role window, which the point reset redraws.
class IAttrPointPanelRefresh {
public:
    virtual ~IAttrPointPanelRefresh() = default;
    virtual void RefreshAttrPointPanel() = 0;
};

}  // namespace game

#pragma once
// The game-analytics SDK's agent. This build carries no analytics SDK: the agent records what
// the channel bridge reports (start, account, game server, account name, level, charge
// request and success) so tests and the demo can see it. It never logs; the application id
// and account id are kept apart from the readable record.

#include <optional>
#include <string>
#include <vector>

namespace sdk {

class GameAnalytics {
public:
    struct Account {
        std::string gameServer;
        std::string name;
        int level = 0;
    };

    static GameAnalytics& Instance();

    void Start(const std::string& appId, const std::string& channel);
    // The account of the user id; it becomes the current one.
    Account& SetAccount(const std::string& accountId);
    void SetGameServer(Account& account, const std::string& server);
    void SetAccountName(Account& account, const std::string& name);
    void SetLevel(Account& account, int level);
    void OnChargeRequest(const std::string& orderId, const std::string& item, double money,
                         const std::string& currency, double coin, const std::string& payType);
    void OnChargeSuccess(const std::string& orderId);

    // For tests: the started application id, the account id, and every report in order
    // ("Start:CHANNEL", "SetAccount", "SetGameServer:S", "SetAccountName:N", "SetLevel:L",
    // "OnChargeRequest:ORDER:ITEM:MONEY:CURRENCY:COIN:TYPE", "OnChargeSuccess:ORDER").
    const std::string& appId() const { return appId_; }
    const std::optional<std::string>& accountId() const { return accountId_; }
    const std::optional<Account>& account() const { return account_; }
    const std::vector<std::string>& calls() const { return calls_; }
    void Reset();

private:
    std::string appId_;
    std::optional<std::string> accountId_;
    std::optional<Account> account_;
    std::vector<std::string> calls_;
};

}  // namespace sdk

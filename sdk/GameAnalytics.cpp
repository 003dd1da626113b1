/*
 * Turns each analytics report into one line of an ordered record, held by a process-wide instance.
 * SetAccount comes first for account data: it returns the reference that the server, name and
 * level setters write through.
 */
#include "sdk/GameAnalytics.h"

#include <sstream>

namespace sdk {

namespace {
// Default stream formatting keeps six significant digits and drops trailing zeros: 6.0 gives "6",
// 1234567 gives "1.23457e+06".
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

GameAnalytics& GameAnalytics::Instance() {
    static GameAnalytics instance;
    return instance;
}

void GameAnalytics::Start(const std::string& appId, const std::string& channel) {
    appId_ = appId;
    calls_.push_back("Start:" + channel);
}

GameAnalytics::Account& GameAnalytics::SetAccount(const std::string& accountId) {
    accountId_ = accountId;
    // A fresh account clears the previous server, name and level. The returned reference points
    // into the optional, so it must not be used after Reset empties it.
    account_ = Account{};
    calls_.push_back("SetAccount");
    return *account_;
}

void GameAnalytics::SetGameServer(Account& account, const std::string& server) {
    account.gameServer = server;
    calls_.push_back("SetGameServer:" + server);
}

void GameAnalytics::SetAccountName(Account& account, const std::string& name) {
    account.name = name;
    calls_.push_back("SetAccountName:" + name);
}

void GameAnalytics::SetLevel(Account& account, int level) {
    account.level = level;
    calls_.push_back("SetLevel:" + std::to_string(level));
}

void GameAnalytics::OnChargeRequest(const std::string& orderId, const std::string& item,
                                    double money, const std::string& currency, double coin,
                                    const std::string& payType) {
    calls_.push_back("OnChargeRequest:" + orderId + ":" + item + ":" + Number(money) + ":" +
                     currency + ":" + Number(coin) + ":" + payType);
}

void GameAnalytics::OnChargeSuccess(const std::string& orderId) {
    calls_.push_back("OnChargeSuccess:" + orderId);
}

void GameAnalytics::Reset() {
    *this = GameAnalytics{};
}

}  // namespace sdk

// Package "quser": accounts and members (User) and cards (Card).
#include "services.h"

#include "auth.h"

#include <algorithm>
#include <random>

namespace devbackend {
namespace {

// Token lifetime in seconds: 7 × 86400 = 604800, one week; Login adds it to the current time to
// get the expiry it passes to issueToken.
constexpr std::int64_t kTokenLifetime = 7 * 86400;
// The password digest of a new, invited member ("123456", as every demo account).
constexpr char kInvitedPasswdMd5[] = "e14fcd72fc01736928c70c08a0328de5";
// The digest the broken-token account must present; Login compares it with sameSecret, the same
// way it checks a stored digest.
constexpr char kDemoPasswdMd5[] = "e14fcd72fc01736928c70c08a0328de5";
// Signs in (password 123456) but gets a token that cannot be sent back.
constexpr char kBrokenTokenAcct[] = "bad.tok@example.com";

// Accepts only exactly 32 lowercase hex characters, so uppercase letters, blanks or a 31-character
// string are refused and SetPasswd always stores digests in one form.
bool isMd5Hex(std::string_view s) {
  if (s.size() != 32) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Builds the list row for a member: profile fields copied one by one, plus createAt from the User
// record itself; info, address and coin are not in the row.
quser::UserItem userItem(const User& u) {
  const quser::Profile& p = u.profile;
  quser::UserItem i;
  i.set_id(p.id());
  i.set_qorid(p.qorid());
  i.set_acct(p.acct());
  i.set_nick(p.nick());
  i.set_gender(p.gender());
  i.set_birth(p.birth());
  i.set_inviter(p.inviter());
  i.set_sid(p.sid());
  i.set_last(p.last());
  i.set_stat(p.stat());
  i.set_createat(u.createAt);
  return i;
}

}  // namespace

// ---- User ----

Status UserService::AuthCode(ServerContext* ctx, const quser::CodeReq* req,
                             quser::BaseResp* resp) {
  // Open access, so no token is needed, but the account must already be registered, otherwise code
  // 4 and no code is made.
  return _b.serve(ctx, "/quser.User/AuthCode", *req, resp, Access::open, [&](const Caller&) {
    if (!_b.store.userByAcct(req->acct())) return fail(resp, 4, "帐号未注册");
    // "Sent" to the account; the console compares what the user types with
    // the code in the reply. Never logged.
    static std::mt19937 rng{std::random_device{}()};
    // Six independent digits 0–9 with leading zeros kept, e.g. "042917"; the static generator is
    // seeded once per process, not per call.
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int i = 0; i < 6; ++i) code += char('0' + digit(rng));
    ok(resp);
    resp->set_data(code);
  });
}

Status UserService::GetUser(ServerContext* ctx, const quser::IDReq* req,
                            quser::GetUserResp* resp) {
  return _b.serve(ctx, "/quser.User/GetUser", *req, resp, Access::user, [&](const Caller&) {
    // The store's user map is keyed by the profile id, so the request id is looked up directly.
    auto it = _b.store.users.find(req->id());
    if (it == _b.store.users.end()) return fail(resp, 4, "用户不存在");
    ok(resp);
    *resp->mutable_data() = it->second.profile;
  });
}

Status UserService::GetUsers(ServerContext* ctx, const quser::KeyPageReq* req,
                             quser::GetUsersResp* resp) {
  return _b.serve(ctx, "/quser.User/GetUsers", *req, resp, Access::user, [&](const Caller&) {
    // ID 0: only members awaiting certification (Stat 3); -1 (or any other
    // value): everyone. TP 99: every kind. Keyword on account, nick and QorID.
    // Newest registration first.
    const std::string kw = trimmed(req->keyword());
    // Pointers into the store's map; they are used only within this call, while the map is not
    // changed.
    std::vector<const User*> found;
    for (const auto& [id, u] : _b.store.users) {
      const quser::Profile& p = u.profile;
      // Only ID 0 filters, keeping Stat 3; every other ID, including -1, keeps all members.
      if (req->id() == 0 && p.stat() != 3) continue;
      if (matches(kw, {p.acct(), p.nick(), p.qorid()})) found.push_back(&u);
    }
    // Ties on registration time go to the larger id, e.g. ids 5 and 7 both created at second 100
    // come out as 7 then 5, so the order is fixed across calls.
    std::stable_sort(found.begin(), found.end(), [](const User* a, const User* b) {
      return a->createAt != b->createAt ? a->createAt > b->createAt
                                        : a->profile.id() > b->profile.id();
    });
    std::vector<quser::UserItem> rows;
    for (const User* u : found) rows.push_back(userItem(*u));
    // The whole sorted list is built first, then fillPage slices it by page and pagesize.
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status UserService::HasAcct(ServerContext* ctx, const quser::AcctReq* req,
                            quser::AcctResp* resp) {
  return _b.serve(ctx, "/quser.User/HasAcct", *req, resp, Access::open, [&](const Caller&) {
    // The console sends the account as typed: blanks around it are refused.
    if (trimmed(req->acct()) != req->acct()) return fail(resp, 5, "帐号格式错误");
    const User* u = _b.store.userByAcct(req->acct());
    if (!u) return fail(resp, 4, "帐号不存在");
    ok(resp);
    resp->set_id(u->profile.id());
    resp->set_qorid(u->profile.qorid());
    resp->set_nick(u->profile.nick());
  });
}

Status UserService::Invit(ServerContext* ctx, const quser::InvitReq* req,
                          quser::BaseResp* resp) {
  return _b.serve(ctx, "/quser.User/Invit", *req, resp, Access::user, [&](const Caller& caller) {
    Store& s = _b.store;
    // The account is trimmed before the empty and duplicate checks, so " alice" collides with an
    // existing "alice".
    const std::string acct = trimmed(req->acct());
    if (acct.empty()) return fail(resp, 5, "帐号不能为空");
    if (s.userByAcct(acct)) return fail(resp, 6, "帐号已注册");
    User u;
    u.passwdMd5 = kInvitedPasswdMd5;
    u.createAt = nowSeconds();
    quser::Profile& p = u.profile;
    // Each invitation takes the current counter and advances it, so ids are handed out in
    // increasing order.
    p.set_id(s.nextUser++);
    const std::string n = std::to_string(p.id());
    // "Q" plus the id zero-padded to six digits: id 42 gives "Q000042"; ids of six or more digits
    // are not padded, e.g. 1234567 gives "Q1234567".
    p.set_qorid("Q" + std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n);
    p.set_acct(acct);
    // A blank or empty nick falls back to the trimmed account.
    p.set_nick(trimmed(req->nick()).empty() ? acct : trimmed(req->nick()));
    p.set_gender(req->gender());
    p.set_birth(req->birth());
    p.set_info(req->info());
    p.set_address("");
    p.set_coin(0);
    // The inviter defaults to the calling member when invid is 0.
    p.set_inviter(req->invid() != 0 ? req->invid() : caller.uid);
    p.set_sid(req->sid());
    p.set_last(0);
    // New members start at Stat 0; a Cert step needs Stat 1 or 3, so it must first be raised
    // through the Stat key.
    p.set_stat(0);
    s.users[p.id()] = u;
    ok(resp);
    // The reply's data carries the new id as decimal text.
    resp->set_data(std::to_string(p.id()));
  });
}

Status UserService::Login(ServerContext* ctx, const quser::LoginReq* req,
                          quser::LoginResp* resp) {
  return _b.serve(ctx, "/quser.User/Login", *req, resp, Access::open, [&](const Caller&) {
    Store& s = _b.store;
    // A backend at fault: its token holds a byte no header may carry.
    if (req->acct() == kBrokenTokenAcct && sameSecret(req->passwd(), kDemoPasswdMd5)) {
      ok(resp);
      resp->mutable_data()->set_id(999);
      resp->mutable_data()->set_acct(kBrokenTokenAcct);
      const std::string good = issueToken(999, nowSeconds() + kTokenLifetime);
      // Everything from the first '.' of a validly issued token is kept; only the part before it
      // is replaced by the fixed string.
      resp->set_token("h\xc3\xa4" + good.substr(good.find('.')));
      return;
    }
    const User* found = s.userByAcct(req->acct());
    // An unknown account and a wrong password give the same code 4 and message.
    if (!found || !sameSecret(req->passwd(), found->passwdMd5))
      return fail(resp, 4, "帐号或密码错误");
    // found is const; the mutable entry is fetched again by id so the login time can be recorded.
    User& u = s.users.at(found->profile.id());
    // The frozen check comes after the password check, so code 13 is given only when the password
    // was right.
    if (u.profile.stat() < 0) return fail(resp, 13, "帐号已冻结");
    const std::int64_t now = nowSeconds();
    // last is set before the profile is copied into the reply, so the reply already shows this
    // login's time.
    u.profile.set_last(now);
    ok(resp);
    *resp->mutable_data() = u.profile;
    resp->set_token(issueToken(u.profile.id(), now + kTokenLifetime));
  });
}

Status UserService::SetPasswd(ServerContext* ctx, const quser::SetPasswdReq* req,
                              quser::BaseResp* resp) {
  // Needs no token; the stored digest is replaced only after both the id and the format checks
  // pass.
  return _b.serve(ctx, "/quser.User/SetPasswd", *req, resp, Access::open, [&](const Caller&) {
    auto it = _b.store.users.find(req->id());
    if (it == _b.store.users.end()) return fail(resp, 4, "用户不存在");
    if (!isMd5Hex(req->passwd())) return fail(resp, 5, "密码格式错误");
    it->second.passwdMd5 = req->passwd();
    ok(resp);
  });
}

Status UserService::SetUserInt(ServerContext* ctx, const quser::SetIntReq* req,
                               quser::BaseResp* resp) {
  return _b.serve(ctx, "/quser.User/SetUserInt", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.users.find(req->id());
    if (it == _b.store.users.end()) return fail(resp, 4, "用户不存在");
    quser::Profile& p = it->second.profile;
    if (req->key() == "Stat") {
      // Stat accepts -1 through 4 inclusive; -2 or 5 give code 5 and leave the member unchanged.
      if (req->value() < -1 || req->value() > 4) return fail(resp, 5, "状态值错误");
      p.set_stat(req->value());
    } else if (req->key() == "Cert") {
      // One certification step: 1 -> 2 (trusted), 3 -> 4 (certified doctor).
      if ((p.stat() != 1 && p.stat() != 3) || req->value() != p.stat() + 1)
        return fail(resp, 5, "认证状态不符");
      p.set_stat(req->value());
    } else {
      // Any other key fails with nothing changed.
      return fail(resp, 5, "不支持的字段");
    }
    ok(resp);
  });
}

// ---- Card ----

Status CardService::AddCard(ServerContext* ctx, const quser::CardInfo* req,
                            quser::BaseResp* resp) {
  return _b.serve(ctx, "/quser.Card/AddCard", *req, resp, Access::user, [&](const Caller& caller) {
    // When replyFault answers, the handler returns before touching the store or the counter.
    if (_b.replyFault("/quser.Card/AddCard", *req, resp)) return;
    Store& s = _b.store;
    if (req->tp() < 0 || req->tp() > 2) return fail(resp, 5, "卡片类型错误");
    quser::CardInfo c = *req;
    c.set_id(s.nextCard++);
    if (!c.has_aid()) c.set_aid(caller.uid);
    // Author falls back to the caller's nick; at() requires the caller's uid to exist in the
    // store.
    if (c.author().empty()) c.set_author(s.users.at(caller.uid).profile.nick());
    // The id and createAt always come from the server, whatever the request carried.
    c.set_createat(nowSeconds());
    s.cards[c.id()] = c;
    ok(resp);
    resp->set_data(std::to_string(c.id()));
  });
}

Status CardService::DelCard(ServerContext* ctx, const quser::IDReq* req, quser::BaseResp* resp) {
  return _b.serve(ctx, "/quser.Card/DelCard", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/quser.Card/DelCard", *req, resp)) return;
    // erase returns the number of entries removed, 0 for an unknown id, which becomes code 4.
    if (!_b.store.cards.erase(req->id())) return fail(resp, 4, "卡片不存在");
    ok(resp);
  });
}

Status CardService::GetCard(ServerContext* ctx, const quser::IDReq* req,
                            quser::GetCardResp* resp) {
  return _b.serve(ctx, "/quser.Card/GetCard", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.cards.find(req->id());
    if (it == _b.store.cards.end()) return fail(resp, 4, "卡片不存在");
    ok(resp);
    *resp->mutable_data() = it->second;
  });
}

Status CardService::GetCards(ServerContext* ctx, const quser::KeyPageReq* req,
                             quser::GetCardsResp* resp) {
  return _b.serve(ctx, "/quser.Card/GetCards", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/quser.Card/GetCards", *req, resp)) return;
    // TP: the card class. ID: the owner; for the platform's classes (1 and 2)
    // ID 0 means all of them. Health-data cards newest first, the others by
    // BTP (body-part code, sort position).
    std::vector<quser::CardInfo> rows;
    for (const auto& [id, c] : _b.store.cards) {
      if (c.tp() != req->tp()) continue;
      // A card matches when its owner equals ID; when ID is 0, every card of a class other than 0
      // matches as well, so class 0 cards are listed only per owner.
      if (c.owner() == req->id() || (req->id() == 0 && c.tp() != 0)) rows.push_back(c);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
      // Class 0 is sorted newest first; stable_sort keeps equal timestamps in the order they were
      // collected.
      if (req->tp() == 0) return a.createat() > b.createat();
      // Other classes sort by ascending btp, then ascending id, e.g. btp 2 id 9 comes before btp 3
      // id 1.
      return a.btp() != b.btp() ? a.btp() < b.btp() : a.id() < b.id();
    });
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status CardService::SetCard(ServerContext* ctx, const quser::CardInfo* req,
                            quser::BaseResp* resp) {
  return _b.serve(ctx, "/quser.Card/SetCard", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/quser.Card/SetCard", *req, resp)) return;
    auto it = _b.store.cards.find(req->id());
    if (it == _b.store.cards.end()) return fail(resp, 4, "卡片不存在");
    quser::CardInfo merged = it->second;
    // MergeFrom copies the request's set fields over the stored card and appends repeated fields,
    // so a field left at its default keeps its stored value; id and createAt are then restored so
    // an update cannot change them.
    merged.MergeFrom(*req);
    merged.set_id(it->second.id());
    merged.set_createat(it->second.createat());
    // The stored card is replaced only after the merge is complete.
    it->second = merged;
    ok(resp);
  });
}

}  // namespace devbackend

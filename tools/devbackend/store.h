// The in-memory records of the dev backend and the demo data they start with.
//
// Every demo account's password is "123456". The data is built in code, the
// same at every start (times are relative to the start), and lives only in
// memory: a restart begins afresh.
#pragma once

#include "qorcart.pb.h"
#include "qorcata.pb.h"
#include "qorshop.pb.h"
#include "qoruser.pb.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace devbackend {

// The promotion areas of the hall, addressed by fixed category ids.
inline constexpr std::int64_t kAreaHeadline = 10;  // "头条区"
inline constexpr std::int64_t kAreaTwo = 20;       // "金刚区"
inline constexpr std::int64_t kAreaEight = 80;     // "瓷片区"
bool isArea(std::int64_t cid);

// A rights string of 17 flags with the given modules granted (indices).
std::string rights(std::initializer_list<int> granted);
inline const std::string kAdminRights = rights({0});

struct User {
  quser::Profile profile;       // ID, Acct, Nick, Stat, Inviter, Last ...
  std::string passwdMd5;        // lowercase hex MD5 of the password
  std::int64_t createAt = 0;
};

struct Actor {
  std::int64_t sid = 0;
  qshop::ActorItem item;  // ID, TP, UID, ACL; Acct, Nick, QorID filled from the user
};

class Store {
 public:
  // Builds the demo data; `now` anchors every time in it, `publicBase`
  // ("https://host:port") is where its pictures are served.
  Store(std::int64_t now, std::string publicBase);

  std::mutex mutex;  // held by every call while it reads or changes the store
  const std::int64_t startedAt;
  const std::string publicBase;

  std::map<std::int64_t, qshop::ShopInfo> shops;
  std::map<std::int64_t, Actor> actors;
  std::map<std::int64_t, User> users;
  std::map<std::int64_t, qshop::ProdInfo> prods;
  std::map<std::int64_t, qshop::StarInfo> stars;
  std::map<std::int64_t, qcata::CataInfo> catas;
  std::map<std::int64_t, qcata::TagInfo> tags;
  std::map<std::int64_t, quser::CardInfo> cards;
  std::map<std::int64_t, qcart::RequInfo> requs;
  std::vector<qcart::ActInfo> actLog;  // in the order written
  std::vector<qcart::KPIInfo> kpis;    // newest first

  std::int64_t nextShop = 0, nextActor = 0, nextUser = 0, nextProd = 0, nextStar = 0,
               nextCata = 0, nextTag = 0, nextCard = 0, nextAct = 0;

  const User* userByAcct(std::string_view acct) const;
  const Actor* actorOf(std::int64_t uid, std::int64_t sid) const;
  // The built-in account, or a user with admin rights in the platform.
  bool seesAllShops(std::int64_t uid) const;
  qshop::ActorItem actorView(const Actor& a) const;
  qshop::ProdItem prodItem(const qshop::ProdInfo& p) const;
  std::string cataName(std::int64_t cid) const;
  qcart::ActInfo& appendAct(qcart::ActInfo entry, std::int64_t now);
  // Grows the applications to `total` (benchmarks): copies of the demo ones
  // under new ids and numbers, older than them, one minute apart.
  void growRequs(std::int64_t total);

  // Picture and document names the demo data refers to, by bucket ("qorban",
  // "file", ...), for the start-up files (see files.h).
  std::vector<std::pair<std::string, std::string>> demoFiles() const;

 private:
  void _buildShops();
  void _buildUsers();
  void _buildProds();
  void _buildCatas();
  void _buildCards();
  void _buildRequs();
  void _buildKpis();
  std::vector<std::pair<std::string, std::string>> _files;
};

}  // namespace devbackend

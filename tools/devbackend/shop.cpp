// Package "qshop": organisations and their staff (Shop), products (Prod) and
// reviews (Star).
#include "services.h"

#include <algorithm>

namespace devbackend {

// ---- Shop ----

Status ShopService::AddActor(ServerContext* ctx, const qshop::AddActorReq* req,
                             qshop::BaseResp* resp) {
  // Like every handler here, it hands the method path, request, response and an access level to
  // _b.serve and does its work in the lambda. The checks run in order: an unknown organisation is
  // reported before an unknown user, and an existing membership gives Code 5.
  return _b.serve(ctx, "/qshop.Shop/AddActor", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    if (!s.shops.count(req->sid())) return fail(resp, 4, "机构不存在");
    if (!s.users.count(req->uid())) return fail(resp, 4, "用户不存在");
    if (s.actorOf(req->uid(), req->sid())) return fail(resp, 5, "该用户已添加过");
    Actor a;
    a.sid = req->sid();
    // The id is taken from the store's counter, which is then advanced; DelActor does not lower
    // it.
    a.item.set_id(s.nextActor++);
    a.item.set_tp(req->tp());
    a.item.set_uid(req->uid());
    a.item.set_acl(req->acl());  // not sent by the console: a new member starts without rights
    s.actors[a.item.id()] = a;
    ok(resp);
    resp->set_data(std::to_string(a.item.id()));
  });
}

Status ShopService::AddShop(ServerContext* ctx, const qshop::ShopInfo* req,
                            qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/AddShop", *req, resp, Access::user, [&](const Caller& caller) {
    Store& s = _b.store;
    // Only the alias is required, and a blank-only alias counts as empty because it is trimmed
    // first.
    if (trimmed(req->alias()).empty()) return fail(resp, 5, "机构简称不能为空");
    // The request is copied whole; any id and creation time it carries are overwritten below.
    qshop::ShopInfo shop = *req;
    shop.set_id(s.nextShop++);
    // An owner id that names no known user falls back to the calling user.
    if (!s.users.count(shop.owner())) shop.set_owner(caller.uid);
    // Stat counts as given only when the request set it, so an explicit 0 is kept while an absent
    // one becomes 1.
    if (!shop.has_stat()) shop.set_stat(1);
    shop.set_createat(nowSeconds());
    s.shops[shop.id()] = shop;
    // The creator administers the new organisation, so that it shows in the
    // creator's chooser and its rights load.
    if (!s.actorOf(shop.owner(), shop.id())) {
      Actor a;
      a.sid = shop.id();
      a.item.set_id(s.nextActor++);
      // Tp 0 with full rights. The record goes to the owner, who may differ from the caller when
      // the request named a known user.
      a.item.set_tp(0);
      a.item.set_uid(shop.owner());
      a.item.set_acl(kAdminRights);
      s.actors[a.item.id()] = a;
    }
    ok(resp);
    // Data carries the new id as decimal text.
    resp->set_data(std::to_string(shop.id()));
  });
}

Status ShopService::DelActor(ServerContext* ctx, const qshop::IDReq* req, qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/DelActor", *req, resp, Access::user, [&](const Caller&) {
    // erase returns the number of records removed, so 0 means the id was unknown.
    if (!_b.store.actors.erase(req->id())) return fail(resp, 4, "记录不存在");
    ok(resp);
  });
}

Status ShopService::DelShop(ServerContext* ctx, const qshop::IDReq* req, qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/DelShop", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    // Id 0 is the platform record; it is refused before anything is erased.
    if (req->id() == 0) return fail(resp, 5, "平台不可删除");
    if (!s.shops.erase(req->id())) return fail(resp, 4, "机构不存在");
    // Its staff, products, their placements and reviews go with it.
    std::erase_if(s.actors, [&](const auto& kv) { return kv.second.sid == req->id(); });
    // Products are removed one at a time because each needs its tags and reviews cleared first.
    // erase returns the next iterator, which keeps the loop valid.
    for (auto it = s.prods.begin(); it != s.prods.end();) {
      if (it->second.sid() != req->id()) {
        ++it;
        continue;
      }
      const std::int64_t pid = it->first;
      // Tags and reviews are matched by oid alone, the same way DelProd matches them.
      std::erase_if(s.tags, [&](const auto& kv) { return kv.second.oid() == pid; });
      std::erase_if(s.stars, [&](const auto& kv) { return kv.second.oid() == pid; });
      it = s.prods.erase(it);
    }
    ok(resp);
  });
}

Status ShopService::GetACL(ServerContext* ctx, const qshop::GetACLReq* req,
                           qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/GetACL", *req, resp, Access::user, [&](const Caller&) {
    // Looks up the user's membership in that organisation; the rights string is returned as
    // stored.
    const Actor* a = _b.store.actorOf(req->uid(), req->sid());
    if (!a) return fail(resp, 4, "无权限记录");
    ok(resp);
    resp->set_data(a->item.acl());
  });
}

Status ShopService::GetActors(ServerContext* ctx, const qshop::GetActorsReq* req,
                              qshop::GetActorsResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/GetActors", *req, resp, Access::user, [&](const Caller&) {
    std::vector<qshop::ActorItem> rows;
    for (const auto& [id, a] : _b.store.actors)
      if (a.sid == req->sid()) rows.push_back(_b.store.actorView(a));
    // Not paged: every member goes into one page sized to the row count. The size is at least 1,
    // so an empty list still yields Code 4, and pageRange's 1000-row cap applies.
    fillPage(resp, rows, 1, std::max<std::int64_t>(1, std::int64_t(rows.size())));
  });
}

Status ShopService::GetMyShop(ServerContext* ctx, const qshop::KeyPageReq* req,
                              qshop::GetShopsResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/GetMyShop", *req, resp, Access::user, [&](const Caller&) {
    const Store& s = _b.store;
    std::vector<qshop::ShopInfo> rows;
    // Tp 99 selects the organisations of the user id in the request; any other tp lists member
    // organisations by keyword. Both branches end in the same paging.
    if (req->tp() == 99) {
      // The organisations user ID works in; all of them for the built-in
      // account and the platform's administrators.
      const bool all = s.seesAllShops(req->id());
      // seesAllShops is evaluated once, so the loop does not repeat its scan for every
      // organisation.
      for (const auto& [id, shop] : s.shops)
        if (all || s.actorOf(req->id(), id)) rows.push_back(shop);
    } else {
      // The platform's list of member organisations, by keyword.
      const std::string kw = trimmed(req->keyword());
      for (const auto& [id, shop] : s.shops)
        if (id != 0 && matches(kw, {shop.alias(), shop.info()})) rows.push_back(shop);
    }
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status ShopService::GetShop(ServerContext* ctx, const qshop::IDReq* req,
                            qshop::GetShopResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/GetShop", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.shops.find(req->id());
    if (it == _b.store.shops.end()) return fail(resp, 4, "机构不存在");
    ok(resp);
    *resp->mutable_data() = it->second;
  });
}

Status ShopService::SetACL(ServerContext* ctx, const qshop::SetStrReq* req,
                           qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/SetACL", *req, resp, Access::user, [&](const Caller&) {
    // Only the key ACL can be written, and the id is an actor record id, not a user id.
    if (req->key() != "ACL") return fail(resp, 5, "不支持的字段");
    auto it = _b.store.actors.find(req->id());
    if (it == _b.store.actors.end()) return fail(resp, 4, "记录不存在");
    it->second.item.set_acl(req->value());
    ok(resp);
  });
}

Status ShopService::SetShop(ServerContext* ctx, const qshop::ShopInfo* req,
                            qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Shop/SetShop", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.shops.find(req->id());
    if (it == _b.store.shops.end()) return fail(resp, 4, "机构不存在");
    // An absent alias keeps the old value; a present one must not be blank.
    if (req->has_alias() && trimmed(req->alias()).empty()) return fail(resp, 5, "机构简称不能为空");
    qshop::ShopInfo merged = it->second;
    // MergeFrom writes only the fields the request carries (for scalars without presence, only
    // non-default values), so SetShop cannot clear such a field to empty or zero.
    merged.MergeFrom(*req);
    // Id, owner and creation time are restored after the merge, so the request cannot change them.
    merged.set_id(it->second.id());
    merged.set_owner(it->second.owner());
    merged.set_createat(it->second.createat());
    it->second = merged;
    ok(resp);
  });
}

// ---- Prod ----

namespace {
// Products, newest first, that pass `keep`.
template <class Keep>
std::vector<qshop::ProdItem> prodRows(const Store& s, Keep keep) {
  std::vector<qshop::ProdItem> rows;
  // Reverse iteration over the id-keyed container puts higher ids, the newer products, first.
  for (auto it = s.prods.rbegin(); it != s.prods.rend(); ++it)
    if (keep(it->second)) rows.push_back(s.prodItem(it->second));
  return rows;
}
}  // namespace

Status ProdService::AddProd(ServerContext* ctx, const qshop::ProdInfo* req,
                            qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/AddProd", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    auto shop = s.shops.find(req->sid());
    if (shop == s.shops.end()) return fail(resp, 4, "机构不存在");
    // Kinds 1 to 3 are accepted; anything else is Code 5 and nothing is stored.
    if (req->tp() < 1 || req->tp() > 3) return fail(resp, 5, "项目类型错误");
    qshop::ProdInfo p = *req;
    p.set_id(s.nextProd++);
    // An empty shop name is filled with the organisation's alias at creation, and SetProd keeps it
    // from then on.
    if (p.shop().empty()) p.set_shop(shop->second.alias());
    // The counters start at zero whatever the request says.
    p.set_sale(0);
    p.set_star(0);
    // A missing banner becomes an empty JSON list, so readers get an array rather than an empty
    // string.
    if (!p.has_banner()) p.set_banner("[]");
    s.prods[p.id()] = p;
    ok(resp);
    resp->set_data(std::to_string(p.id()));
  });
}

Status ProdService::DelProd(ServerContext* ctx, const qshop::IDReq* req, qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/DelProd", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    // Tags and reviews that point at the product go with it; applications are not touched.
    if (!s.prods.erase(req->id())) return fail(resp, 4, "项目不存在");
    std::erase_if(s.tags, [&](const auto& kv) { return kv.second.oid() == req->id(); });
    std::erase_if(s.stars, [&](const auto& kv) { return kv.second.oid() == req->id(); });
    ok(resp);
  });
}

Status ProdService::GetProd(ServerContext* ctx, const qshop::IDReq* req,
                            qshop::GetProdResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/GetProd", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.prods.find(req->id());
    if (it == _b.store.prods.end()) return fail(resp, 4, "项目不存在");
    ok(resp);
    *resp->mutable_data() = it->second;
  });
}

Status ProdService::ProdCata(ServerContext* ctx, const qshop::KeyPageReq* req,
                             qshop::GetProdsResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/ProdCata", *req, resp, Access::user, [&](const Caller&) {
    // When replyFault returns true, the handler stops there and the store is not read.
    if (_b.replyFault("/qshop.Prod/ProdCata", *req, resp)) return;
    // ID: the organisation (0 = all), TP: the kind (0 = all).
    const std::string kw = trimmed(req->keyword());
    auto rows = prodRows(_b.store, [&](const qshop::ProdInfo& p) {
      // A product is kept only when it passes all three filters; an empty keyword passes every
      // product.
      return (req->id() == 0 || p.sid() == req->id()) && (req->tp() == 0 || p.tp() == req->tp()) &&
             matches(kw, {p.alias()});
    });
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status ProdService::ProdShop(ServerContext* ctx, const qshop::KeyPageReq* req,
                             qshop::GetProdsResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/ProdShop", *req, resp, Access::user, [&](const Caller&) {
    // ID: the organisation (the platform, 0, sees every organisation's),
    // TP: the kind (0 = all), Keyword on name, tags and introduction.
    const std::string kw = trimmed(req->keyword());
    auto rows = prodRows(_b.store, [&](const qshop::ProdInfo& p) {
      return (req->id() == 0 || p.sid() == req->id()) && (req->tp() == 0 || p.tp() == req->tp()) &&
             matches(kw, {p.alias(), p.tags(), p.intro()});
    });
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status ProdService::ProdTop(ServerContext* ctx, const qshop::TopProdReq* req,
                            qshop::GetProdsResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/ProdTop", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/qshop.Prod/ProdTop", *req, resp)) return;
    auto rows = prodRows(_b.store, [](const qshop::ProdInfo&) { return true; });
    // Best sellers come first. Equal sales fall back to the lower id, so the order does not depend
    // on the newest-first input.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.sale() != b.sale() ? a.sale() > b.sale() : a.id() < b.id();
    });
    // A TopN of 0 or below means 10, and values above 100 are cut to 100. Page 1 of that size then
    // gives the first n rows.
    const std::int64_t n = req->topn() <= 0 ? 10 : std::min<std::int64_t>(req->topn(), 100);
    fillPage(resp, rows, 1, n);
  });
}

Status ProdService::SetProd(ServerContext* ctx, const qshop::ProdInfo* req,
                            qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/SetProd", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.prods.find(req->id());
    if (it == _b.store.prods.end()) return fail(resp, 4, "项目不存在");
    qshop::ProdInfo merged = it->second;
    // The stored product is the base, and the request is merged over it; MergeFrom leaves
    // untouched what the request does not carry.
    merged.MergeFrom(*req);
    // What the server owns: the organisation, the application form (written
    // by SetProdStr alone) and the counters.
    const qshop::ProdInfo& old = it->second;
    merged.set_id(old.id());
    merged.set_sid(old.sid());
    merged.set_shop(old.shop());
    merged.set_spec(old.spec());
    merged.set_sale(old.sale());
    merged.set_star(old.star());
    it->second = merged;
    ok(resp);
  });
}

Status ProdService::SetProdStr(ServerContext* ctx, const qshop::SetStrReq* req,
                               qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Prod/SetProdStr", *req, resp, Access::user, [&](const Caller&) {
    if (req->key() != "Spec") return fail(resp, 5, "不支持的字段");
    auto it = _b.store.prods.find(req->id());
    if (it == _b.store.prods.end()) return fail(resp, 4, "项目不存在");
    // The value is stored as given; it is not parsed or checked as a form.
    it->second.set_spec(req->value());
    ok(resp);
  });
}

// ---- Star ----

Status StarService::DelStar(ServerContext* ctx, const qshop::IDReq* req, qshop::BaseResp* resp) {
  return _b.serve(ctx, "/qshop.Star/DelStar", *req, resp, Access::user, [&](const Caller&) {
    // Reviews are removed by their own id; the product's star counter is not changed.
    if (!_b.store.stars.erase(req->id())) return fail(resp, 4, "评论不存在");
    ok(resp);
  });
}

Status StarService::GetStars(ServerContext* ctx, const qshop::KeyPageReq* req,
                             qshop::GetStarsResp* resp) {
  return _b.serve(ctx, "/qshop.Star/GetStars", *req, resp, Access::user, [&](const Caller&) {
    // ID: the product; reviews and private feedback alike, newest first.
    const std::string kw = trimmed(req->keyword());
    std::vector<qshop::StarInfo> rows;
    for (const auto& [id, st] : _b.store.stars)
      if (st.oid() == req->id() && matches(kw, {st.body(), st.author()})) rows.push_back(st);
    // Newer creation times come first, and reviews with equal times put the higher id first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.createat() != b.createat() ? a.createat() > b.createat() : a.id() > b.id();
    });
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

}  // namespace devbackend

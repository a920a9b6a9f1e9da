// Package "qcata": the category tree and its placements (Cata), and the
// object store's control calls (Mio).
#include "services.h"

#include "auth.h"
#include "files.h"

#include <algorithm>
#include <filesystem>

namespace devbackend {

namespace fs = std::filesystem;

namespace {

// 1 for a top-level category; 0 for an unknown one.
int cataLevel(const Store& s, std::int64_t id) {
  // Walks parent links from id up to a top-level category, counting steps; e.g. A (parent 0) above
  // B above C gives C level 3. The 64-step cap ends the walk on a parent cycle, and a missing
  // parent ends it with the count so far.
  int level = 0;
  for (auto it = s.catas.find(id); it != s.catas.end() && level < 64;
       it = s.catas.find(it->second.parentid())) {
    ++level;
    if (it->second.parentid() == 0) break;
  }
  return level;
}

// Scans every category; id is a leaf when no category names it as parent.
bool hasChildren(const Store& s, std::int64_t id) {
  for (const auto& [k, c] : s.catas)
    if (c.parentid() == id) return true;
  return false;
}

}  // namespace

// ---- Cata ----

Status CataService::AddCata(ServerContext* ctx, const qcata::CataInfo* req,
                            qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/AddCata", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    // A parent of 0 makes a top-level category; any other parent must exist.
    if (req->parentid() != 0 && !s.catas.count(req->parentid()))
      return fail(resp, 4, "上级分类不存在");
    // The new category sits one level below its parent, so a parent at level 3 would give a fourth
    // level.
    if (req->parentid() != 0 && cataLevel(s, req->parentid()) >= 3)
      return fail(resp, 5, "最多三级分类");
    qcata::CataInfo c = *req;
    // The id comes from the store's counter, not from the request, and the counter is advanced
    // past it.
    c.set_id(s.nextCata++);
    // Hat and Stat left unset in the request default to 0; values that were sent are kept.
    if (!c.has_hat()) c.set_hat(0);
    if (!c.has_stat()) c.set_stat(0);
    s.catas[c.id()] = c;
    ok(resp);
    // The new id goes back as a decimal string in data.
    resp->set_data(std::to_string(c.id()));
  });
}

Status CataService::AddTag(ServerContext* ctx, const qcata::TagInfo* req, qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/AddTag", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    if (!s.prods.count(req->oid())) return fail(resp, 4, "项目不存在");
    // Cids for which isArea holds skip the category checks; any other cid must name an existing
    // category.
    if (!isArea(req->cid()) && !s.catas.count(req->cid())) return fail(resp, 4, "分类不存在");
    // A product hangs in at most three categories, each a leaf of level 3.
    if (!isArea(req->cid()) && (cataLevel(s, req->cid()) != 3 || hasChildren(s, req->cid())))
      return fail(resp, 5, "只能选择三级分类");
    // The same product in the same place once: a repeated add answers the
    // placement that exists.
    for (const auto& [id, t] : s.tags) {
      // Matches on product, object type and cid; for area placements tp must match as well, so one
      // product can sit in the same area under different tp values.
      if (t.oid() == req->oid() && t.otp() == req->otp() && t.cid() == req->cid() &&
          (isArea(t.cid()) ? t.tp() == req->tp() : true)) {
        ok(resp);
        resp->set_data(std::to_string(id));
        return;
      }
    }
    // The three-category limit counts only this product's non-area placements, so area placements
    // do not count towards it.
    if (!isArea(req->cid())) {
      int inCatas = 0;
      for (const auto& [id, t] : s.tags)
        if (t.oid() == req->oid() && t.otp() == req->otp() && !isArea(t.cid())) ++inCatas;
      if (inCatas >= 3) return fail(resp, 5, "最多三个分类");
    }
    qcata::TagInfo t = *req;
    // New placements start at Hat 0 and stat 1, whatever the request carried.
    t.set_id(s.nextTag++);
    t.set_hat(0);
    t.set_stat(1);
    s.tags[t.id()] = t;
    ok(resp);
    resp->set_data(std::to_string(t.id()));
  });
}

Status CataService::DelCata(ServerContext* ctx, const qcata::IDReq* req, qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/DelCata", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    if (!s.catas.count(req->id())) return fail(resp, 4, "分类不存在");
    // Children are checked before anything is erased, so a refused delete leaves the tree and the
    // placements unchanged.
    for (const auto& [id, c] : s.catas)
      if (c.parentid() == req->id()) return fail(resp, 5, "请先删除下级分类");
    s.catas.erase(req->id());
    // Placements pointing at the removed category are removed with it.
    std::erase_if(s.tags, [&](const auto& kv) { return kv.second.cid() == req->id(); });
    ok(resp);
  });
}

Status CataService::DelTag(ServerContext* ctx, const qcata::IDReq* req, qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/DelTag", *req, resp, Access::user, [&](const Caller&) {
    // erase returns the number of entries removed, so 0 means no such placement.
    if (!_b.store.tags.erase(req->id())) return fail(resp, 4, "标签不存在");
    ok(resp);
  });
}

Status CataService::GetAd(ServerContext* ctx, const qcata::AdReq* req, qcata::GetAdResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/GetAd", *req, resp, Access::user, [&](const Caller&) {
    // TP 2: the placements of promotion area CID; TP 1 (or 0): the category
    // placements of category CID, or of every category with CID 0. Offline
    // placements are listed too. Higher Hat first.
    const Store& s = _b.store;
    std::vector<qcata::AdItem> rows;
    for (const auto& [id, t] : s.tags) {
      // OTP 0 matches every object type.
      if (req->otp() != 0 && t.otp() != req->otp()) continue;
      bool keep;
      // Any tp other than 2 takes the category branch, which leaves out area placements.
      if (req->tp() == 2) keep = isArea(req->cid()) && t.cid() == req->cid();
      else keep = !isArea(t.cid()) && (req->cid() == 0 || t.cid() == req->cid());
      if (!keep) continue;
      qcata::AdItem a;
      a.set_id(t.id());
      a.set_tp(t.tp());
      a.set_cid(t.cid());
      // The category name comes from cataName and the alias from the product; a placement whose
      // product is no longer stored gets an empty alias.
      a.set_cata(s.cataName(t.cid()));
      a.set_oid(t.oid());
      auto p = s.prods.find(t.oid());
      a.set_alias(p == s.prods.end() ? "" : p->second.alias());
      a.set_hat(t.hat());
      a.set_stat(t.stat());
      rows.push_back(a);
    }
    // Ties on Hat fall back to ascending id, so the order is the same on every call.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.hat() != b.hat() ? a.hat() > b.hat() : a.id() < b.id();
    });
    fillPage(resp, rows, req->page(), req->pagesize());
  });
}

Status CataService::GetCata(ServerContext* ctx, const qcata::CataReq* req,
                            qcata::GetCataResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/GetCata", *req, resp, Access::user, [&](const Caller&) {
    // The whole tree, flat, online and offline categories alike.
    std::vector<qcata::CataInfo> rows;
    for (const auto& [id, c] : _b.store.catas) rows.push_back(c);
    fillPage(resp, rows, 1, std::max<std::int64_t>(1, std::int64_t(rows.size())));
  });
}

Status CataService::GetTags(ServerContext* ctx, const qcata::TagReq* req,
                            qcata::GetTagsResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/GetTags", *req, resp, Access::user, [&](const Caller&) {
    const Store& s = _b.store;
    std::vector<qcata::TagItem> rows;
    for (const auto& [id, t] : s.tags) {
      // Only placements of the requested product are kept; OTP 0 accepts any object type.
      if (t.oid() != req->oid() || (req->otp() != 0 && t.otp() != req->otp())) continue;
      qcata::TagItem i;
      i.set_id(t.id());
      i.set_tp(t.tp());
      i.set_cid(t.cid());
      i.set_cata(s.cataName(t.cid()));
      i.set_hat(t.hat());
      i.set_stat(t.stat());
      rows.push_back(i);
    }
    fillPage(resp, rows, 1, std::max<std::int64_t>(1, std::int64_t(rows.size())));
  });
}

Status CataService::SetCata(ServerContext* ctx, const qcata::CataInfo* req,
                            qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/SetCata", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.catas.find(req->id());
    if (it == _b.store.catas.end()) return fail(resp, 4, "分类不存在");
    // Alias may be left out, but when sent it must not be blank after trimming.
    if (req->has_alias() && trimmed(req->alias()).empty()) return fail(resp, 5, "分类名称不能为空");
    qcata::CataInfo merged = it->second;
    // Singular fields present in the request replace the stored ones and the rest keep their
    // values, so a partial update leaves unsent fields alone.
    merged.MergeFrom(*req);
    // The stored id is put back after the merge, so a request cannot renumber a category.
    merged.set_id(it->second.id());
    merged.set_parentid(it->second.parentid());  // the tree's shape changes by add and delete only
    it->second = merged;
    ok(resp);
  });
}

Status CataService::SetTagInt(ServerContext* ctx, const qcata::SetIntReq* req,
                              qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Cata/SetTagInt", *req, resp, Access::user, [&](const Caller&) {
    auto it = _b.store.tags.find(req->id());
    if (it == _b.store.tags.end()) return fail(resp, 4, "标签不存在");
    // Hat takes any value and TP only 0 or 2; any other key is refused and nothing changes.
    if (req->key() == "Hat") {
      it->second.set_hat(req->value());
    } else if (req->key() == "TP") {
      if (req->value() != 0 && req->value() != 2) return fail(resp, 5, "标签类型错误");
      it->second.set_tp(req->value());
    } else {
      return fail(resp, 5, "不支持的字段");
    }
    ok(resp);
  });
}

// ---- Mio ----

Status MioService::GetPrefix(ServerContext* ctx, const qcata::GetPrefixReq* req,
                             qcata::GetPrefixResp* resp) {
  return _b.serve(ctx, "/qcata.Mio/GetPrefix", *req, resp, Access::user, [&](const Caller&) {
    const std::string& prefix = req->prefix();
    // The bucket and a non-empty prefix pass the name checks before they are joined onto the data
    // directory path; an empty prefix lists the whole bucket.
    if (!isUploadBucket(req->bucket()) || (!prefix.empty() && !isObjectName(prefix)))
      return fail(resp, 4, "参数错误");
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code the iterator yields nothing for a missing or unreadable bucket directory,
    // and that ends in the no-data reply.
    for (const auto& e : fs::directory_iterator(_b.cfg.dataDir() / req->bucket(), ec)) {
      const std::string name = e.path().filename().string();
      // compare(0, n, prefix) == 0 is a prefix test, e.g. prefix "ab" keeps "abc.pdf" and drops
      // "xab"; only regular files are listed.
      if (e.is_regular_file(ec) && name.compare(0, prefix.size(), prefix) == 0)
        names.push_back(name);
    }
    // Sorted by name, so the listing order does not depend on the directory's iteration order.
    std::sort(names.begin(), names.end());
    if (names.empty()) return fail(resp, 4, "没有数据");
    ok(resp);
    for (auto& n : names) resp->add_data(std::move(n));
  });
}

Status MioService::MioRemove(ServerContext* ctx, const qcata::MioReq* req,
                             qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Mio/MioRemove", *req, resp, Access::user, [&](const Caller&) {
    if (!isUploadBucket(req->bucketname()) || !isObjectName(req->objectname()))
      return fail(resp, 4, "参数错误");
    std::error_code ec;
    const fs::path file = _b.cfg.dataDir() / req->bucketname() / req->objectname();
    // symlink_status does not follow links, so a symbolic link counts as absent and is neither
    // followed nor removed; a failed remove gets the same reply.
    if (!fs::is_regular_file(fs::symlink_status(file, ec)) || !fs::remove(file, ec))
      return fail(resp, 4, "对象不存在");
    ok(resp);
  });
}

Status MioService::Presign(ServerContext* ctx, const qcata::MioReq* req, qcata::BaseResp* resp) {
  return _b.serve(ctx, "/qcata.Mio/Presign", *req, resp, Access::user, [&](const Caller&) {
    if (!isUploadBucket(req->bucketname()) || !isObjectName(req->objectname()))
      return fail(resp, 4, "参数错误");
    // The link is good for 10 minutes; the front checks it (secure_link).
    const std::int64_t expires = nowSeconds() + 600;
    // The hash covers the plain bucket and object path, while the URL carries the name run through
    // percentEncode; e.g. bucket "x" and object "a.pdf" hash the text "<expires>/x/a.pdf
    // <secret>".
    const std::string uri = "/" + req->bucketname() + "/" + req->objectname();
    const std::string url = _b.cfg.publicBase + "/" + req->bucketname() + "/" +
                            percentEncode(req->objectname()) +
                            "?md5=" + linkHash(expires, uri, _b.cfg.linkSecret) +
                            "&expires=" + std::to_string(expires);
    ok(resp);
    resp->set_data(url);
  });
}

}  // namespace devbackend

// Package "qcart": applications (Requ), the action log, placement switches
// and the key figures (Dash).
#include "services.h"

#include "files.h"

#include <algorithm>

namespace devbackend {
namespace {

// The only status values ActRequ lets an application move to; any other value is refused before
// the store changes.
bool isRequStat(std::int64_t s) {
  return s == 0 || s == 1 || s == 2 || s == 10 || s == 20 || s == 30 || s == 31;
}

}  // namespace

// ---- Dash ----

Status DashService::ActBan(ServerContext* ctx, const qcart::ActInfo* req, qcart::BaseResp* resp) {
  // Only tag placements (object type 2) can be switched; the log entry is the request with prev
  // set from the tag's current stat, read before the new stat is written.
  return _b.serve(ctx, "/qcart.Dash/ActBan", *req, resp, Access::user, [&](const Caller&) {
    Store& s = _b.store;
    if (req->tp() != 2) return fail(resp, 5, "对象类型错误");
    auto it = s.tags.find(req->oid());
    if (it == s.tags.end()) return fail(resp, 4, "标签不存在");
    if (req->next() != 0 && req->next() != 1) return fail(resp, 5, "状态值错误");
    qcart::ActInfo entry = *req;
    entry.set_prev(it->second.stat());
    it->second.set_stat(req->next());
    // Stamped with the current time in seconds; GetActLog later returns entries in this append
    // order.
    s.appendAct(entry, nowSeconds());
    ok(resp);
  });
}

Status DashService::GetActLog(ServerContext* ctx, const qcart::GetActLogReq* req,
                              qcart::GetActLogResp* resp) {
  return _b.serve(ctx, "/qcart.Dash/GetActLog", *req, resp, Access::user, [&](const Caller&) {
    // When replyFault reports true the handler returns at once and the log is not read.
    if (_b.replyFault("/qcart.Dash/GetActLog", *req, resp)) return;
    // The object's entries in the order they were written.
    std::vector<qcart::ActInfo> rows;
    for (const auto& a : _b.store.actLog)
      if (a.tp() == req->tp() && a.oid() == req->oid()) rows.push_back(a);
    // Page 1 with a page size equal to the row count, at least 1 so an empty log still gives a
    // valid size, puts the whole log in one page.
    fillPage(resp, rows, 1, std::max<std::int64_t>(1, std::int64_t(rows.size())));
  });
}

Status DashService::GetKPI(ServerContext* ctx, const qcart::TopReq* req,
                           qcart::GetKPIResp* resp) {
  return _b.serve(ctx, "/qcart.Dash/GetKPI", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/qcart.Dash/GetKPI", *req, resp)) return;
    const auto& rows = _b.store.kpis;  // 14 days, newest first
    fillPage(resp, rows, 1, std::max<std::int64_t>(1, std::int64_t(rows.size())));
  });
}

// ---- Requ ----

Status RequService::ActRequ(ServerContext* ctx, const qcart::ActInfo* req,
                            qcart::BaseResp* resp) {
  return _b.serve(ctx, "/qcart.Requ/ActRequ", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/qcart.Requ/ActRequ", *req, resp)) return;
    Store& s = _b.store;
    // Applications are object type 1, where ActBan handles type 2 for tags.
    if (req->tp() != 1) return fail(resp, 5, "对象类型错误");
    auto it = s.requs.find(req->oid());
    if (it == s.requs.end()) return fail(resp, 4, "申请单不存在");
    if (!isRequStat(req->next())) return fail(resp, 5, "状态值错误");
    qcart::ActInfo entry = *req;
    // prev is read before set_stat so the log records the transition, e.g. stat 10 moving to 30
    // logs prev 10 and next 30.
    entry.set_prev(it->second.stat());
    it->second.set_stat(req->next());
    s.appendAct(entry, nowSeconds());
    // A completed application has its archived document.
    if (req->next() == 30 && isObjectName(it->second.sn() + ".pdf"))
      writeDemoFiles(_b.cfg.dataDir(), {{"file", it->second.sn() + ".pdf"}});
    ok(resp);
  });
}

Status RequService::GetRequ(ServerContext* ctx, const qcart::IDReq* req,
                            qcart::GetRequResp* resp) {
  return _b.serve(ctx, "/qcart.Requ/GetRequ", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/qcart.Requ/GetRequ", *req, resp)) return;
    auto it = _b.store.requs.find(req->id());
    if (it == _b.store.requs.end()) return fail(resp, 4, "申请单不存在");
    // ok is set first, then the record is copied in; a due date from dueFault, when present,
    // replaces the stored one in the reply only, not in the store.
    ok(resp);
    *resp->mutable_data() = it->second;
    if (auto due = _b.dueFault(it->first)) resp->mutable_data()->set_due(*due);
  });
}

Status RequService::GetRequByShop(ServerContext* ctx, const qcart::GetRangReq* req,
                                  qcart::GetRequsResp* resp) {
  return _b.serve(ctx, "/qcart.Requ/GetRequByShop", *req, resp, Access::user, [&](const Caller&) {
    if (_b.replyFault("/qcart.Requ/GetRequByShop", *req, resp)) return;
    // SID: the organisation (the platform, 0, sees all); TP 99 / Stat 99: every
    // kind / status; GID 0: every product; Begin, End: CreateAt within them
    // (0: no bound); Keyword on Sn, Buyer and product name. Newest first.
    const std::string kw = trimmed(req->keyword());
    // The matching rows are sorted by reference and only the page is copied:
    // a list of thousands is asked for page by page.
    std::vector<const qcart::RequInfo*> rows;
    // Each filter is skipped at its 'any' value: 0 for SID, GID, Begin and End, 99 for TP and
    // Stat; both date bounds are inclusive.
    for (const auto& [id, q] : _b.store.requs) {
      if (req->sid() != 0 && q.sid() != req->sid()) continue;
      if (req->tp() != 99 && q.tp() != req->tp()) continue;
      if (req->stat() != 99 && q.stat() != req->stat()) continue;
      if (req->gid() != 0 && q.gid() != req->gid()) continue;
      if (req->begin() != 0 && q.createat() < req->begin()) continue;
      if (req->end() != 0 && q.createat() > req->end()) continue;
      if (!matches(kw, {q.sn(), q.buyer(), q.alias()})) continue;
      rows.push_back(&q);
    }
    // Ties on CreateAt fall back to the higher id first, so the order is total and pages do not
    // shift between calls.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
      return a->createat() != b->createat() ? a->createat() > b->createat() : a->id() > b->id();
    });
    // dueFaults is fetched once per request and looked up by id per row, instead of calling
    // dueFault for each application.
    const auto dues = _b.dueFaults();
    // Rows are pointers into store.requs; the callback copies each one into the reply and overlays
    // the fault due date when one exists for that id.
    fillPage(resp, rows, req->page(), req->pagesize(), [&dues](qcart::RequInfo* row, const qcart::RequInfo* q) {
      *row = *q;
      if (auto due = dues.find(row->id()); due != dues.end()) row->set_due(due->second);
    });
  });
}

}  // namespace devbackend

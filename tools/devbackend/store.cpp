/*
 * Builds the in-memory demo data that the backend serves. The constructor fills, in order: users,
 * organisations and staff, categories, products with placements and reviews, cards, applications
 * with action logs, and daily key figures. The order matters because later builders read earlier
 * maps through at(), count() or operator[]. Ids come from fixed tables or from the next* counters,
 * which the handlers keep advancing. Every picture or document name a record refers to is
 * registered as a (bucket, name) pair in _files, which demoFiles hands out. Questionnaire content
 * is built as ordered JSON and stored as dumped text.
 */
#include "store.h"

#include <nlohmann/json.hpp>

#include <ctime>

namespace devbackend {
namespace {

using J = nlohmann::ordered_json;

// Every demo account has this password; the store keeps its MD5 digest, which
// is what the console sends.
constexpr char kDemoPasswdMd5[] = "e14fcd72fc01736928c70c08a0328de5";  // "123456"

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;

// ---- Questionnaire documents (topics, items, options) ----

J opt(const char* id, const char* op, const char* ex = "") {
  J o;
  o["id"] = id;
  o["op"] = op;
  // The third argument is the id of the topic the option leads to, as the forms below use it; when
  // it is left empty, no "ex" key is written.
  if (*ex) o["ex"] = ex;
  return o;
}

// The tp numbers the four item kinds built by the helpers below: 0 choice, 1 indicator, 2 text, 3
// picture.
J item(const char* id, int tp, const char* title) {
  J a;
  a["id"] = id;
  a["tp"] = tp;
  a["title"] = title;
  return a;
}
J choice(const char* id, const char* title, J opts) {
  J a = item(id, 0, title);
  a["opts"] = std::move(opts);
  return a;
}
J indicator(const char* id, const char* title, const char* unit, const char* range) {
  J a = item(id, 1, title);
  a["unit"] = unit;
  a["range"] = range;
  return a;
}
J textItem(const char* id, const char* title) { return item(id, 2, title); }
J pictureItem(const char* id, const char* title) { return item(id, 3, title); }

// Topic tp 0 is the main line and 1 a branch, as the forms below use them. The filter defaults to
// an empty JSON object, not null.
J topic(const char* id, int tp, J awes, J filter = J::object()) {
  J t;
  t["id"] = id;
  t["tp"] = tp;
  t["awes"] = std::move(awes);
  t["filter"] = std::move(filter);
  return t;
}

// An application form: a main line of the four item kinds and a branch that
// the first option jumps to.
J serviceForm() {
  // Option 1 of item 1 carries "2", the id of the branch topic.
  J main = J::array({
      choice("1", "是否首次就诊", J::array({opt("1", "是", "2"), opt("2", "否")})),
      indicator("2", "收缩压", "mmHg", "90-140"),
      textItem("3", "主要症状"),
      pictureItem("4", "既往检查报告"),
  });
  J branch = J::array({
      indicator("1", "空腹血糖", "mmol/L", "3.9-6.1"),
      choice("2", "是否在服药", J::array({opt("1", "是"), opt("2", "否")})),
      textItem("3", "用药情况"),
      pictureItem("4", "处方照片"),
  });
  // Only the branch topic carries a filter, here an age-range string and a boolean.
  J filter;
  filter["age"] = "18-60";
  filter["first"] = true;
  return J::array({topic("1", 0, std::move(main)), topic("2", 1, std::move(branch), filter)});
}

J goodsForm() {
  // Here the second option, not the first, leads to the branch topic.
  J main = J::array({
      choice("1", "购买用途", J::array({opt("1", "自用"), opt("2", "家人使用", "2")})),
      textItem("2", "收货备注"),
  });
  J branch = J::array({
      indicator("1", "使用者年龄", "岁", "0-120"),
      pictureItem("2", "使用者照片"),
  });
  J filter;
  filter["gender"] = false;
  return J::array({topic("1", 0, std::move(main)), topic("2", 1, std::move(branch), filter)});
}

// A body-part or exam questionnaire on one subject.
J bodyForm(const char* subject) {
  // The subject is prefixed to the first and third titles, so each body part or exam gets its own
  // wording while the rest of the form is shared.
  const std::string pain = std::string(subject) + "是否疼痛";
  const std::string note = std::string(subject) + "不适描述";
  J main = J::array({
      choice("1", pain.c_str(), J::array({opt("1", "是", "2"), opt("2", "否")})),
      indicator("2", "疼痛评分", "分", "0-10"),
      textItem("3", note.c_str()),
      pictureItem("4", "患处照片"),
  });
  J branch = J::array({
      choice("1", "疼痛持续时间", J::array({opt("1", "一周内"), opt("2", "一月内"), opt("3", "更久")})),
      textItem("2", "曾做过的治疗"),
  });
  // No filter is given, so both topics get the empty object.
  return J::array({topic("1", 0, std::move(main)), topic("2", 1, std::move(branch))});
}

// Answered items, as a health-data card or an application stores them.
J answered(J awe, J data) {
  // The item is taken by value, so the template passed in is not changed; data holds the answers
  // as a JSON array.
  awe["data"] = std::move(data);
  return awe;
}
J pictureAnswer(const std::string& file) {
  J f;
  f["file"] = file;
  // A picture answer is a one-element list of {"file": name}.
  return J::array({f});
}

// A list of pictures as JSON: [{"file": name}, ...].
std::string banner(const std::vector<std::string>& files) {
  // An empty list dumps as "[]", the same value AddProd gives a product without a banner.
  J list = J::array();
  for (const auto& f : files) {
    J o;
    o["file"] = f;
    list.push_back(o);
  }
  return list.dump();
}

// Returns the epoch second of local midnight on the day that contains t. Setting tm_isdst to -1
// lets mktime work out daylight saving for that date instead of reusing the flag of the original
// time.
std::int64_t localMidnight(std::int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::string qorId(std::int64_t uid) {
  std::string n = std::to_string(uid);
  // Pads the decimal id with zeros to six digits after Q: 101 gives "Q000101", while 1234567 gives
  // "Q1234567" unpadded.
  return "Q" + std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
}

}  // namespace

// True only for the three promotion-area codes, which cataName also names specially.
bool isArea(std::int64_t cid) {
  return cid == kAreaHeadline || cid == kAreaTwo || cid == kAreaEight;
}

// Builds the 17-flag rights string. Every flag starts as "0", listed indexes become "1", and
// out-of-range indexes are ignored. For example, rights({1, 6}) gives "0:1:0:0:0:0:1" followed by
// ten more ":0".
std::string rights(std::initializer_list<int> granted) {
  std::string flags[17];
  for (auto& f : flags) f = "0";
  for (int i : granted)
    if (i >= 0 && i < 17) flags[i] = "1";
  std::string s = flags[0];
  for (int i = 1; i < 17; ++i) s += ":" + flags[i];
  return s;
}

// The startup time anchors every generated timestamp, and publicBase prefixes the picture links
// written into product bodies. The builders then run in the order the later ones depend on.
Store::Store(std::int64_t now, std::string base) : startedAt(now), publicBase(std::move(base)) {
  _buildUsers();
  _buildShops();
  _buildCatas();
  _buildProds();
  _buildCards();
  _buildRequs();
  _buildKpis();
}

// ---- Organisations and staff ----

void Store::_buildShops() {
  struct Row {
    std::int64_t id;
    const char* alias;
    const char* name;
    const char* owner;
    const char* addr;
    const char* idno;
    const char* phone;
    std::int64_t ownerUid;
  };
  const Row rows[] = {
      {0, "平台", "健康服务平台运营中心", "王芳", "北京市海淀区中关村大街1号", "110108198001010021",
       "010-62000000", 1},
      {1001, "康宁诊所", "北京康宁诊所有限公司", "李强", "北京市朝阳区建国路88号",
       "110105198505050037", "010-85000001", 3},
      {1002, "益生药房", "上海益生大药房连锁有限公司", "赵敏", "上海市徐汇区漕溪北路100号",
       "310104199003030046", "021-64000002", 4},
      {1003, "安心体检中心", "广州安心健康体检中心", "陈静", "广州市天河区体育西路66号",
       "440106198808080054", "020-38000003", 5},
  };
  for (const Row& r : rows) {
    J info;  // ShopInfoModel: all six keys, always
    info["name"] = r.name;
    info["owner"] = r.owner;
    info["addr"] = r.addr;
    info["idno"] = r.idno;
    info["idpic"] = "";
    info["phone"] = r.phone;
    qshop::ShopInfo s;
    s.set_id(r.id);
    // Id 0 is the platform and gets tp 0; the organisations get tp 1.
    s.set_tp(r.id == 0 ? 0 : 1);
    s.set_alias(r.alias);
    s.set_info(info.dump());
    s.set_waiter(r.phone);
    s.set_bank("");
    // City code per organisation; 1001 and the platform take the last value.
    s.set_city(r.id == 1002 ? 310000 : r.id == 1003 ? 440100 : 110000);
    s.set_term(0);
    s.set_lics(0);
    s.set_owner(r.ownerUid);
    s.set_stat(1);
    // Creation time is 400 days before startup plus the id in seconds, so 1001 is one second older
    // than 1002.
    s.set_createat(startedAt - 400 * kDay + r.id);
    shops[r.id] = s;
    // One picture per organisation, named after its id.
    _files.emplace_back("qorshop", std::to_string(r.id) + ".jpg");
  }
  // New organisations get ids after the seeded ones.
  nextShop = 1004;

  // Staff records: (user, organisation, rights).
  struct Staff {
    std::int64_t uid, sid;
    std::string acl;
  };
  const Staff staff[] = {
      {1, 0, kAdminRights},   {1, 1001, kAdminRights}, {1, 1002, kAdminRights},
      {1, 1003, kAdminRights}, {2, 0, kAdminRights},   {2, 1001, kAdminRights},
      {2, 1002, kAdminRights}, {2, 1003, kAdminRights},
      {5, 0, rights({1, 6, 7, 8})},      // dashboard, applications (view), hall, questionnaires
      {3, 1001, rights({2})},            // applications only
      {3, 1002, rights({2})},
      {4, 1001, rights({10})},           // products only
      {4, 1002, rights({10})},
      {5, 1003, rights({2, 9, 10, 15})}, // the owner of 1003
  };
  // Staff record ids start at 501 and follow the table order, so the first row gets 501.
  nextActor = 501;
  for (const Staff& st : staff) {
    Actor a;
    a.sid = st.sid;
    a.item.set_id(nextActor++);
    a.item.set_tp(0);
    a.item.set_uid(st.uid);
    a.item.set_acl(st.acl);
    actors[a.item.id()] = a;
  }
}

// ---- Accounts: the built-in account, staff and members ----

void Store::_buildUsers() {
  struct Row {
    std::int64_t id;
    const char* acct;
    const char* nick;
    std::int64_t gender, stat, inviter;
    const char* name;
    std::int64_t birth;
    const char* idno;
    const char* addr;
    const char* licno;  // a doctor's licence, "" for none
  };
  // Kept in a std::string for the whole loop, because the table stores only its c_str pointer.
  const std::string root = QOR_ROOT_ACCOUNT;
  const Row rows[] = {
      {1, root.c_str(), "超级管理员", 1, 2, 0, "系统管理员", 315532800, "110101198001010011",
       "北京市海淀区中关村大街1号", ""},
      {2, "13800000001", "王芳", 2, 2, 0, "王芳", 441763200, "110101198401010022",
       "北京市海淀区学院路20号", ""},
      {3, "13800000002", "李强", 1, 2, 0, "李强", 504921600, "110105198601010033",
       "北京市朝阳区建国路88号", ""},
      {4, "zhao.min@example.com", "赵敏", 2, 2, 0, "赵敏", 631152000, "310104199001010044",
       "上海市徐汇区漕溪北路100号", ""},
      {5, "13800000004", "陈静", 2, 2, 0, "陈静", 567993600, "440106198801010055",
       "广州市天河区体育西路66号", ""},
      {101, "13900000101", "张伟", 1, 1, 0, "张伟", 662688000, "110101199101010101",
       "北京市东城区王府井大街9号", ""},
      {102, "13900000102", "刘洋", 1, 2, 2, "刘洋", 694224000, "110101199201010102",
       "北京市西城区金融街3号", ""},
      {103, "13900000103", "孙丽", 2, 3, 0, "孙丽", 725846400, "320102199301010103",
       "南京市玄武区中山路18号", ""},
      {104, "13900000104", "周杰", 1, 4, 2, "周杰", 410227200, "330106198301010104",
       "杭州市西湖区文三路5号", "110330000012345"},
      {105, "13900000105", "吴敏", 2, 0, 1, "", 0, "", "", ""},
      {106, "13900000106", "郑浩", 1, -1, 0, "郑浩", 788918400, "440104199501010106",
       "广州市越秀区北京路2号", ""},
      {107, "liu.mei@example.com", "刘梅", 2, 1, 2, "刘梅", 820454400, "510104199601010107",
       "成都市锦江区春熙路7号", ""},
      {108, "13900000108", "黄磊", 1, 3, 0, "黄磊", 378691200, "420102198201010108",
       "武汉市江岸区解放大道11号", "420100000067890"},
      {109, "13900000109", "何静", 2, 1, 0, "何静", 599616000, "500103198901010109",
       "重庆市渝中区解放碑1号", ""},
      {110, "13900000110", "马超", 1, 0, 5, "", 0, "", "", ""},
      {111, "13900000111", "林娜", 2, 2, 0, "林娜", 757382400, "350102199401010111",
       "福州市鼓楼区五四路6号", ""},
      {112, "13900000112", "高远", 1, 1, 0, "高远", 347155200, "610102198101010112",
       "西安市新城区东大街4号", ""},
  };
  for (const Row& r : rows) {
    J info;  // UserInfo: texts only when set, the three integers always
    if (*r.name) info["name"] = r.name;
    info["birth"] = r.birth;
    // idtp and lictp are 1 exactly when the matching number is present.
    info["idtp"] = *r.idno ? 1 : 0;
    if (*r.idno) info["idno"] = r.idno;
    if (*r.addr) info["addr"] = r.addr;
    if (*r.idno) {  // the two sides of the ID document, drawn like the other demo pictures
      const std::string front = "id-" + std::to_string(r.id) + "-a.jpg";
      const std::string back = "id-" + std::to_string(r.id) + "-b.jpg";
      info["ida"] = front;
      info["idb"] = back;
      _files.emplace_back("qorcard", front);
      _files.emplace_back("qorcard", back);
    }
    info["lictp"] = *r.licno ? 1 : 0;
    if (*r.licno) info["licno"] = r.licno;
    User u;
    u.passwdMd5 = kDemoPasswdMd5;
    // Accounts are dated 300 days before startup plus one day per id, so id 101 was created 199
    // days before startup.
    u.createAt = startedAt - 300 * kDay + r.id * kDay;
    quser::Profile& p = u.profile;
    p.set_id(r.id);
    p.set_qorid(qorId(r.id));
    p.set_acct(r.acct);
    p.set_nick(r.nick);
    p.set_gender(r.gender);
    p.set_birth(r.birth);
    p.set_info(info.dump());
    p.set_address(r.addr);
    // The coin balance is ten per id, so id 105 has 1050.
    p.set_coin(r.id * 10);
    p.set_inviter(r.inviter);
    p.set_sid(0);
    // Last-seen is (id mod 7) days plus id minutes before startup; id 101 gives 3 days and 101
    // minutes back.
    p.set_last(startedAt - (r.id % 7) * kDay - r.id * 60);
    p.set_stat(r.stat);
    users[r.id] = u;
    // Each account also registers a picture named after its id.
    _files.emplace_back("qoruser", std::to_string(r.id) + ".jpg");
  }
  // New accounts get ids after the highest seeded id, 112.
  nextUser = 113;
}

// ---- Category tree and placements ----

void Store::_buildCatas() {
  struct Row {
    std::int64_t id, parent;
    const char* alias;
    std::int64_t stat;
    bool quick;
  };
  const Row rows[] = {
      {101, 0, "健康服务", 1, true},   {102, 0, "健康商品", 1, true},
      {103, 0, "健康知识", 1, false},  {111, 101, "体检套餐", 1, true},
      {112, 101, "中医理疗", 1, false}, {113, 102, "家用器械", 1, false},
      {114, 102, "营养保健", 1, false}, {115, 103, "慢病管理", 0, false},
      {121, 111, "入职体检", 1, false}, {122, 111, "老年体检", 1, false},
      {123, 112, "针灸", 0, false},     {124, 112, "推拿", 1, false},
      {125, 113, "血压计", 1, false},   {126, 113, "血糖仪", 1, false},
      {127, 114, "维生素", 1, false},   {128, 115, "高血压", 1, false},
      {129, 115, "糖尿病", 1, false},
  };
  for (const Row& r : rows) {
    qcata::CataInfo c;
    c.set_id(r.id);
    c.set_parentid(r.parent);
    c.set_alias(r.alias);
    // Rows marked quick get a hat timestamp of 30 days before startup plus the id; the others get
    // 0.
    c.set_hat(r.quick ? startedAt - 30 * kDay + r.id : 0);
    c.set_stat(r.stat);
    catas[r.id] = c;
    _files.emplace_back("qorcata", std::to_string(r.id) + ".jpg");
  }
  // Ids of new categories stay clear of the promotion-area codes 10, 20, 80.
  nextCata = 130;
}

// ---- Products, their placements and reviews ----

void Store::_buildProds() {
  struct Row {
    std::int64_t id, sid, tp, act, exp;
    const char* alias;
    const char* tags;
    const char* intro;
    std::int64_t price, stock, sale, quota, stat;
  };
  const Row rows[] = {
      {2001, 1001, 1, 0, 0, "高血压的日常管理", "慢病,科普", "张医生", 0, 0, 0, 0, 1},
      {2002, 1001, 2, 3, 1, "中医推拿理疗", "理疗,中医", "资深理疗师一对一推拿，舒缓肩颈腰背",
       19800, 50, 12, 2, 1},
      {2003, 1001, 2, 2, 2, "入职体检套餐", "体检,入职", "覆盖常规入职体检全部项目", 29900, 200,
       86, 1, 1},
      {2004, 1001, 3, 1, 0, "电子血压计", "器械,血压", "上臂式全自动电子血压计", 15900, 30, 5,
       0, 0},
      {2005, 1001, 3, 4, 0, "家用血糖仪", "器械,血糖", "含50片试纸与采血针", 12900, 10, 0, 0,
       -1},
      {2006, 1002, 1, 0, 0, "糖尿病饮食指南", "慢病,饮食", "营养科刘医生", 0, 0, 0, 0, 1},
      {2007, 1002, 2, 4, 2, "慢病用药咨询", "用药,咨询", "执业药师在线解答用药问题", 0, 999, 40,
       3, 1},
      {2008, 1002, 3, 0, 0, "复合维生素片", "营养,维生素", "每日一片，补充多种维生素", 6800, 500,
       230, 0, 1},
      {2009, 1002, 3, 1, 1, "医用口罩（50只）", "防护", "三层防护，独立包装", 3500, 1000, 410,
       5, 1},
      {2010, 1003, 2, 3, 1, "老年体检套餐", "体检,老年", "针对60岁以上人群的全面体检", 59900,
       100, 18, 1, 1},
      {2011, 1003, 1, 0, 0, "体检前的注意事项", "体检,科普", "体检中心陈医生", 0, 0, 0, 0, 1},
      {2012, 1003, 3, 2, 2, "体检报告解读服务卡", "体检,解读", "专家解读体检报告", 9900, 300,
       0, 0, 0},
  };
  for (const Row& r : rows) {
    const std::string id = std::to_string(r.id);
    // count guards the look-up, so a product with an unknown organisation gets an empty shop name
    // instead of inserting an empty organisation.
    const std::string shop = shops.count(r.sid) ? shops[r.sid].alias() : "";
    qshop::ProdInfo p;
    p.set_id(r.id);
    p.set_tp(r.tp);
    p.set_act(r.act);
    p.set_sid(r.sid);
    p.set_shop(shop);
    // Carousel names: microseconds since the epoch, fixed here.
    std::vector<std::string> carousel;
    // Products of tp 1 get no carousel; the others get two pictures. For 2002 their numbers are
    // 1700000000200201 and 1700000000200202.
    if (r.tp != 1) {
      for (int k = 1; k <= 2; ++k)
        carousel.push_back(std::to_string(1700000000000000LL + r.id * 100 + k) + ".jpg");
    }
    p.set_banner(banner(carousel));
    for (const auto& f : carousel) _files.emplace_back("qorban", f);
    p.set_alias(r.alias);
    p.set_tags(r.tags);
    p.set_intro(r.intro);
    // Tp 2 products get the service form, tp 3 products the goods form only when act is non-zero,
    // and everything else an empty spec.
    if (r.tp == 2) p.set_spec(serviceForm().dump());
    else if (r.tp == 3 && r.act != 0) p.set_spec(goodsForm().dump());
    else p.set_spec("");
    // Markdown body with one illustration (named after the product id).
    const std::string figure = id + "-" + std::to_string(100 + r.id % 900) + ".jpg";
    // The figure name is the id, a dash, and 100 plus id mod 900: 2001 gives "2001-301.jpg".
    _files.emplace_back("qorban", figure);
    std::string body = "# " + std::string(r.alias) + "\n\n" + r.intro + "\n\n";
    // The link embeds publicBase, so the body text depends on the base the store was built with.
    body += "![" + std::string(r.alias) + "](" + publicBase + "/qorban/" + figure + ")\n\n";
    if (r.tp == 1) {
      body += "## 要点\n\n1. 规律作息，适量运动\n2. 低盐低脂饮食\n3. 定期监测并记录\n\n"
              "> 本文仅供参考，具体请遵医嘱。\n";
    } else {
      body += "## 说明\n\n- 下单前请填写申请表\n- 审核通过后安排服务或发货\n\n"
              "| 项目 | 说明 |\n|---|---|\n| 有效期 | 购买后90天 |\n| 退改 | 未使用可退 |\n";
    }
    p.set_body(body);
    p.set_exp(r.exp);
    // Only products with a non-zero exp get an address, built from the organisation's alias.
    p.set_addr(r.exp != 0 ? std::string(shops[r.sid].alias()) + "前台（工作日）" : "");
    p.set_price(r.price);
    // The tip is a tenth of the price by integer division: 19800 gives 1980.
    p.set_tip(r.price / 10);
    p.set_quota(r.quota);
    // Tp 1 products have no term; the rest expire 90 days after startup.
    p.set_term(r.tp == 1 ? 0 : startedAt + 90 * kDay);
    p.set_stock(r.stock);
    p.set_sale(r.sale);
    p.set_stat(r.stat);
    p.set_star(0);
    prods[r.id] = p;
    _files.emplace_back("qorgoods", id + ".jpg");
  }
  nextProd = 2013;

  // Placements: category tags (TP 0, or 2 with a promotion picture) and
  // promotion slots (TP 2 in an area).
  struct Tag {
    std::int64_t tp, oid, cid, hat, stat;
  };
  const Tag rowsTag[] = {
      {0, 2001, 128, 2, 1},  {0, 2002, 124, 3, 1},  {2, 2003, 121, 5, 1},  {0, 2004, 125, 1, 0},
      {0, 2005, 126, 1, 1},  {0, 2006, 129, 2, 1},  {0, 2007, 129, 1, 1},  {2, 2008, 127, 4, 1},
      {0, 2010, 122, 2, 1},  {0, 2012, 121, 1, 0},
      {2, 2003, kAreaHeadline, 3, 1}, {2, 2008, kAreaHeadline, 2, 1},
      {2, 2010, kAreaHeadline, 1, 0},
      {2, 2002, kAreaTwo, 2, 1},      {2, 2009, kAreaTwo, 1, 1},
      {2, 2004, kAreaEight, 5, 1},    {2, 2007, kAreaEight, 4, 1},    {2, 2008, kAreaEight, 3, 0},
      {2, 2009, kAreaEight, 2, 1},    {2, 2012, kAreaEight, 1, 1},
  };
  nextTag = 3001;
  // Tag ids run from 3001 in table order, so the twenty placements take 3001 to 3020.
  for (const Tag& t : rowsTag) {
    qcata::TagInfo g;
    g.set_id(nextTag++);
    g.set_tp(t.tp);
    g.set_oid(t.oid);
    // All seeded placements use otp 4, with oid a product id.
    g.set_otp(4);
    g.set_cid(t.cid);
    g.set_hat(t.hat);
    g.set_stat(t.stat);
    tags[g.id()] = g;
    // Only tp 2 placements register a picture, named after the tag id.
    if (t.tp == 2) _files.emplace_back("qortag", std::to_string(g.id()) + ".jpg");
  }

  // Reviews: TP 4 private feedback, 0 public.
  struct Star {
    std::int64_t oid, tp, score, aid;
    const char* body;
    int pictures;
  };
  const Star rowsStar[] = {
      {2002, 0, 5, 101, "手法专业，肩颈轻松了很多。", 1},
      {2002, 4, 3, 107, "预约等待时间有点长，希望改进。", 0},
      {2002, 0, 4, 109, "环境干净，理疗师很耐心。", 2},
      {2003, 0, 5, 102, "流程清晰，当天出报告。", 0},
      {2003, 4, 2, 112, "抽血窗口排队太久。", 1},
      {2008, 0, 5, 111, "包装好，发货快。", 1},
      {2008, 0, 4, 101, "吃了一个月，感觉精神不错。", 0},
      {2008, 4, 1, 106, "收到时瓶盖破损。", 2},
      {2009, 0, 5, 103, "质量很好，戴着不闷。", 0},
  };
  nextStar = 4001;
  int k = 0;
  for (const Star& s : rowsStar) {
    qshop::StarInfo st;
    st.set_id(nextStar++);
    st.set_tp(s.tp);
    st.set_oid(s.oid);
    // The review score is stored in hat.
    st.set_hat(s.score);
    st.set_body(s.body);
    std::vector<std::string> pics;
    for (int i = 1; i <= s.pictures; ++i) {
      pics.push_back(std::to_string(st.id()) + "-" + std::to_string(i) + ".jpg");
      _files.emplace_back("qorstar", pics.back());
    }
    st.set_banner(banner(pics));
    st.set_aid(s.aid);
    // The author is the reviewer's nick, or empty when aid names no account; count keeps
    // operator[] from inserting one.
    st.set_author(users.count(s.aid) ? users[s.aid].profile.nick() : "");
    st.set_stat(1);
    // k is incremented first, so the first review is 7 hours old and the ninth is 63 hours old.
    st.set_createat(startedAt - (++k) * 7 * kHour);
    stars[st.id()] = st;
  }
}

// ---- Cards: health data of members, body-part questions, exam templates ----

void Store::_buildCards() {
  nextCard = 7001;
  // Assigns the next card id, stores the card and returns the id. Cards with fixed ids bypass this
  // lambda.
  auto add = [this](quser::CardInfo c) {
    c.set_id(nextCard++);
    cards[c.id()] = c;
    return c.id();
  };
  // Health-data cards of members: every kind (BTP 0..4) and share state (0..3).
  struct Health {
    std::int64_t owner, btp, share;
    const char* title;
    const char* author;
  };
  const Health health[] = {
      {101, 0, 0, "自述：近期头晕", "张伟"},   {101, 1, 1, "高血压随访", "周杰"},
      {101, 3, 2, "手环心率记录", "张伟"},     {102, 2, 3, "门诊医生单", "周杰"},
      {103, 4, 1, "年度体检报告", "安心体检中心"}, {104, 0, 2, "自述：睡眠不佳", "周杰"},
      {107, 1, 0, "糖尿病随访", "黄磊"},       {109, 3, 3, "血糖仪记录", "何静"},
  };
  int k = 0;
  for (const Health& h : health) {
    quser::CardInfo c;
    c.set_owner(h.owner);
    c.set_tp(0);
    c.set_title(h.title);
    c.set_btp(h.btp);
    // The picture name uses nextCard before add() advances it, so it carries the id this card will
    // get: 7001 for the first card.
    const std::string pic = "card-" + std::to_string(nextCard) + "-1.jpg";
    _files.emplace_back("qorcard", pic);
    // The answers vary with k, which still holds the previous count here. The first card's first
    // two answers are 118 and 76, the second card's are 121 and 77, and the choice answer
    // alternates with k.
    J awes = J::array({
        answered(indicator("1", "收缩压", "mmHg", "90-140"), J::array({std::to_string(118 + k * 3)})),
        answered(indicator("2", "舒张压", "mmHg", "60-90"), J::array({std::to_string(76 + k)})),
        answered(choice("3", "是否头晕", J::array({opt("1", "是"), opt("2", "否")})),
                 J::array({k % 2 ? "是" : "否"})),
        answered(textItem("4", "备注"), J::array({"早晚各测一次"})),
        answered(pictureItem("5", "检查单"), pictureAnswer(pic)),
    });
    c.set_body(awes.dump());
    c.set_share(h.share);
    c.set_aid(h.owner);
    c.set_author(h.author);
    // Each card is one day older than the previous one: the first is 1 day old, the eighth 8 days.
    c.set_createat(startedAt - (++k) * kDay);
    add(c);
  }
  // Body-part question cards: BTP a body-part code, Title its name.
  struct Part {
    std::int64_t code;
    const char* name;
  };
  const Part parts[] = {{0, "部位无关"}, {101, "左臂"}, {200, "头部"},
                        {225, "左眼"},    {300, "上身"}, {313, "左下腹"}};
  // Body-part cards have owner 0 and take ids 7009 to 7014, after the eight health cards.
  for (const Part& p : parts) {
    quser::CardInfo c;
    c.set_owner(0);
    c.set_tp(1);
    c.set_title(p.name);
    c.set_btp(p.code);
    c.set_body(bodyForm(p.name).dump());
    c.set_share(0);
    c.set_aid(2);
    c.set_author("王芳");
    // The creation time adds the part code in seconds to 60 days before startup, which keeps the
    // cards distinct.
    c.set_createat(startedAt - 60 * kDay + p.code);
    add(c);
  }
  // Health-data cards of member 111 that a reader must cope with: one item
  // left unanswered, and Bodies that are not a list of items. Their ids stand
  // apart, so that the cards above keep theirs.
  struct Odd {
    std::int64_t id, btp;
    const char* title;
    std::string body;
  };
  const Odd odd[] = {
      {7901, 0, "自述：三项一空",
       J::array({answered(indicator("1", "体温", "℃", "36-37.3"), J::array({"36.8"})),
                 textItem("2", "症状"),
                 answered(choice("3", "是否咳嗽", J::array({opt("1", "是"), opt("2", "否")})),
                          J::array({"否"}))})
           .dump()},
      {7902, 1, "内容损坏：非 JSON", "{not json"},
      {7903, 2, "内容损坏：对象", R"({"items": []})"},
      {7904, 0, "内容损坏：类型", R"([{"id": "1", "tp": "x", "title": 5}])"},
  };
  for (const Odd& o : odd) {
    quser::CardInfo c;
    c.set_id(o.id);
    c.set_owner(111);
    c.set_tp(0);
    c.set_title(o.title);
    c.set_btp(o.btp);
    c.set_body(o.body);
    c.set_share(1);
    c.set_aid(111);
    c.set_author("林娜");
    // Card 7901 is one hour old and 7904 is four hours old.
    c.set_createat(startedAt - (o.id - 7900) * 3600);
    cards[c.id()] = c;
  }
  // Exam templates: BTP their sort position, Owner the staff member who added them.
  const char* templates[] = {"入职体检问卷", "老年健康评估", "慢病随访表"};
  // The templates follow the body-part cards and take ids 7015 to 7017; the third has an empty
  // body.
  for (int i = 0; i < 3; ++i) {
    quser::CardInfo c;
    c.set_owner(2);
    c.set_tp(2);
    c.set_title(templates[i]);
    c.set_btp(i);
    c.set_body(i == 2 ? "" : bodyForm(i == 0 ? "颈肩" : "关节").dump());
    c.set_share(0);
    c.set_aid(2);
    c.set_author("王芳");
    c.set_createat(startedAt - (40 - i) * kDay);
    add(c);
  }
}

// ---- Applications and their action logs ----

void Store::growRequs(std::int64_t total) {
  // Pads the application map up to `total` by cloning the existing applications in the map's
  // iteration order. Nothing happens when the map is empty or already holds at least total
  // entries.
  std::vector<qcart::RequInfo> demo;
  for (const auto& [id, q] : requs) demo.push_back(q);
  if (demo.empty()) return;
  std::int64_t oldest = startedAt;
  // Clones are dated before the oldest existing application, or before startup if none is older.
  for (const auto& q : demo) oldest = std::min(oldest, q.createat());
  for (std::int64_t k = 0; std::int64_t(requs.size()) < total; ++k) {
    // Clone k copies entry k mod n and gets id 100000 + k, serial SN followed by 30000000 + id,
    // and a time (k + 1) minutes before the oldest. With 16 applications and a total of 20, ids
    // 100000 to 100003 copy the first four.
    qcart::RequInfo q = demo[size_t(k) % demo.size()];
    const std::int64_t id = 100000 + k;
    q.set_id(id);
    q.set_sn("SN" + std::to_string(30000000 + id));
    q.set_createat(oldest - (k + 1) * 60);
    requs[id] = q;
  }
}

void Store::_buildRequs() {
  struct Row {
    std::int64_t id, gid, stat, buyer;
    bool withDue;
  };
  // Every status (0, 1, 2, 10, 20, 30, 31) and every approval flow (the
  // product's review mode, 0 to 4) occurs.
  const Row rows[] = {
      {5001, 2008, 0, 101, true},  {5002, 2004, 1, 102, true},  {5003, 2003, 1, 103, true},
      {5004, 2002, 1, 107, true},  {5005, 2010, 2, 109, true},  {5006, 2003, 2, 111, true},
      {5007, 2007, 2, 112, true},  {5008, 2008, 10, 101, true}, {5009, 2004, 10, 104, true},
      {5010, 2009, 20, 102, true}, {5011, 2012, 20, 103, true}, {5012, 2008, 30, 107, true},
      {5013, 2002, 30, 109, true}, {5014, 2009, 31, 111, true}, {5015, 2005, 31, 112, true},
      {5016, 2007, 20, 101, false},
  };
  nextAct = 6001;
  for (const Row& r : rows) {
    // at() throws std::out_of_range when the product or buyer is missing, which is why products
    // and users are built first.
    const qshop::ProdInfo& p = prods.at(r.gid);
    const User& buyer = users.at(r.buyer);
    // Each application is 5 hours older than the one before: 5001 is 5 hours before startup and
    // 5016 is 80 hours.
    const std::int64_t created = startedAt - (r.id - 5000) * 5 * kHour;
    qcart::RequInfo q;
    q.set_id(r.id);
    q.set_tp(p.tp());
    q.set_act(p.act());
    // Serials are SN plus 20240000 + id, so the first is SN20245001.
    q.set_sn("SN" + std::to_string(20240000 + r.id));
    q.set_bid(r.buyer);
    q.set_buyer(buyer.profile.nick());
    q.set_sid(p.sid());
    q.set_shop(p.shop());
    q.set_exp(p.exp());
    // Exp 0 gets a JSON delivery address; other values get a line of plain text.
    if (p.exp() == 0) {
      J addr;  // AddrInfo
      addr["user"] = buyer.profile.nick();
      addr["mobile"] = "139" + std::to_string(10000000 + r.id);
      addr["city"] = "北京市";
      addr["road"] = "朝阳区光华路" + std::to_string(r.id % 100) + "号";
      q.set_addr(addr.dump());
    } else {
      q.set_addr(p.exp() == 1 ? "到店自提：" + p.shop() : "用户自选：到店或上门");
    }
    // Ids divisible by 3, such as 5001 and 5004, carry a remark.
    q.set_remark(r.id % 3 == 0 ? "请尽快安排" : "");
    q.set_uid(r.buyer);
    if (r.withDue) {
      J person;  // HDUserModel
      person["uid"] = r.buyer;
      person["acct"] = buyer.profile.acct();
      person["nick"] = buyer.profile.nick();
      person["ship"] = r.id % 2 ? "本人" : "父母";
      person["gender"] = buyer.profile.gender();
      person["birth"] = buyer.profile.birth();
      person["name"] = buyer.profile.nick();
      person["idtp"] = 1;
      person["idno"] = "1101011990" + std::to_string(10000000 + r.id);
      person["addr"] = buyer.profile.address();
      const std::string pic = "requ-" + std::to_string(r.id) + "-1.jpg";
      _files.emplace_back("qorcard", pic);
      J lib = J::array({
          answered(choice("1", "是否首次就诊", J::array({opt("1", "是", "2"), opt("2", "否")})),
                   J::array({"是"})),
          answered(indicator("2", "收缩压", "mmHg", "90-140"), J::array({"132"})),
          answered(textItem("3", "主要症状"), J::array({"偶有头痛，晨起明显"})),
          answered(pictureItem("4", "既往检查报告"), pictureAnswer(pic)),
      });
      J due;
      due["user"] = person;
      due["lib"] = lib;
      q.set_due(due.dump());
    } else {
      q.set_due("");
    }
    q.set_gid(p.id());
    q.set_alias(p.alias());
    q.set_tags(p.tags());
    q.set_intro(p.intro());
    // Odd ids order one unit and even ids two.
    q.set_num(r.id % 2 ? 1 : 2);
    q.set_stat(r.stat);
    q.set_createat(created);
    requs[r.id] = q;

    // The history that led to the status: submission, reviews by flow,
    // shipping, signature; or a closing.
    std::vector<std::int64_t> path = {0};
    // The review steps follow the product's act: act 1 adds status 1, act 4 adds status 2, act 2
    // adds both as 1 then 2, act 3 adds them as 2 then 1, and act 0 adds neither. Exp 0 then adds
    // the shipping status 10 before 20 and 30.
    switch (p.act()) {
      case 1: path.push_back(1); break;
      case 2: path.push_back(1); path.push_back(2); break;
      case 3: path.push_back(2); path.push_back(1); break;
      case 4: path.push_back(2); break;
      default: break;
    }
    if (p.exp() == 0) path.push_back(10);
    path.push_back(20);
    path.push_back(30);
    // t starts at the creation time, and the log lambda adds an hour before each entry, so the
    // first entry is one hour after creation.
    std::int64_t t = created;
    auto log = [&](std::int64_t prev, std::int64_t next, std::int64_t aid, const char* action,
                   const std::string& info, const std::string& shop) {
      qcart::ActInfo a;
      a.set_tp(1);
      a.set_oid(r.id);
      a.set_prev(prev);
      a.set_next(next);
      a.set_aid(aid);
      a.set_actor(users.count(aid) ? users.at(aid).profile.nick() : "");
      a.set_action(action);
      a.set_info(info);
      a.set_shop(shop);
      t += kHour;
      appendAct(a, t);
    };
    // Draft applications log a single creation entry from 0 to 0 and skip the path.
    if (r.stat == 0) {
      log(0, 0, r.buyer, "创建", "保存草稿", "");
      continue;
    }
    // The path is replayed step by step until the step that reaches the application's status is
    // logged. For example, 5002 (act 1, exp 0, status 1) logs only the submission from 0 to 1,
    // while 5010 (act 1, exp 1, status 20) logs the submission and then a review from 1 to 20.
    for (size_t i = 1; i < path.size(); ++i) {
      const std::int64_t prev = path[i - 1], next = path[i];
      // Closed applications log the first step and then, in place of the second, a close from
      // path[1] to 31; 5014 goes from 0 to 1, then from 1 to 31.
      if (r.stat == 31 && i == 2) {
        log(prev, 31, r.buyer, "关闭", "用户取消", "");
        break;
      }
      // Who acts depends on the step's starting status. The buyer submits and signs, account 2
      // acts from status 1 with the platform alias as shop, and account 3 acts from statuses 2 and
      // 10 under the product's shop name.
      if (prev == 0) log(prev, next, r.buyer, "提交", "提交申请", "");
      else if (prev == 1) log(prev, next, 2, "审核", "通过", "平台");
      else if (prev == 2) log(prev, next, 3, "审核", "通过", p.shop());
      else if (prev == 10)
        log(prev, next, 3, "发货", "顺丰SF10" + std::to_string(r.id * 7919), p.shop());
      else if (prev == 20) {
        const std::string sign = "sign-" + std::to_string(r.id) + ".jpg";
        // Signing registers a picture named after the application id and puts that name in the log
        // info.
        _files.emplace_back("qorcard", sign);
        log(prev, next, r.buyer, "在线签收", sign, "");
      }
      if (next == r.stat) break;
    }
    // Completed applications also register a PDF named after their serial.
    if (r.stat == 30) _files.emplace_back("file", q.sn() + ".pdf");
  }
}

// ---- Key figures: 14 days, newest first ----

void Store::_buildKpis() {
  for (int i = 0; i < 14; ++i) {
    qcart::KPIInfo k;
    k.set_id(9001 + i);
    // Day i is local midnight i days before startup, and the figures fall by fixed steps per day.
    // For example, users on day 4 are 1580 - 92 - 4 = 1484.
    k.set_day(localMidnight(startedAt - i * kDay));
    k.set_users(1580 - i * 23 - (i % 3) * 4);
    k.set_ips(620 - i * 9);
    k.set_grps(40 - i / 2);
    k.set_cards(930 - i * 11);
    k.set_shops(3);
    k.set_vips(120 - i * 2);
    k.set_goods(12 - i / 5);
    k.set_stars(310 - i * 7 - (i % 2) * 3);
    k.set_trans(200 - i * 5);
    k.set_tips(80 - i * 2);
    k.set_oxdos(15 - i / 3);
    k.set_requs(820 - i * 19 - (i % 4) * 6);
    k.set_sales(56000 - i * 1300);
    k.set_fees(5600 - i * 130);
    k.set_qors(3000 - i * 40);
    k.set_ages(42);
    k.set_advs(20 - i / 2);
    kpis.push_back(k);
  }
}

// ---- Look-ups ----

const User* Store::userByAcct(std::string_view acct) const {
  // Returns the first account whose acct equals the text exactly, or null.
  for (const auto& [id, u] : users)
    if (u.profile.acct() == acct) return &u;
  return nullptr;
}

const Actor* Store::actorOf(std::int64_t uid, std::int64_t sid) const {
  // Linear scan: the first record in iteration order that matches both user and organisation wins,
  // and null is returned if none does.
  for (const auto& [id, a] : actors)
    if (a.sid == sid && a.item.uid() == uid) return &a;
  return nullptr;
}

bool Store::seesAllShops(std::int64_t uid) const {
  auto it = users.find(uid);
  // The built-in account sees every organisation, whatever its staff records say.
  if (it != users.end() && it->second.profile.acct() == QOR_ROOT_ACCOUNT) return true;
  const Actor* a = actorOf(uid, 0);
  // Otherwise the user needs a record at the platform (sid 0) whose first rights flag is "1". find
  // returns npos for a string without ':', and substr then takes the whole string.
  return a && a->item.acl().substr(0, a->item.acl().find(':')) == "1";
}

qshop::ActorItem Store::actorView(const Actor& a) const {
  // Starts from the stored item and overlays the account's qorid, acct and nick; an unknown uid
  // leaves those fields as stored.
  qshop::ActorItem v = a.item;
  auto it = users.find(a.item.uid());
  if (it != users.end()) {
    v.set_qorid(it->second.profile.qorid());
    v.set_acct(it->second.profile.acct());
    v.set_nick(it->second.profile.nick());
  }
  return v;
}

qshop::ProdItem Store::prodItem(const qshop::ProdInfo& p) const {
  // A list row with only the fields copied here; the product's body, spec and banner are left out.
  qshop::ProdItem i;
  i.set_id(p.id());
  i.set_tp(p.tp());
  i.set_shop(p.shop());
  i.set_alias(p.alias());
  i.set_tags(p.tags());
  i.set_intro(p.intro());
  i.set_stock(p.stock());
  i.set_sale(p.sale());
  i.set_stat(p.stat());
  return i;
}

std::string Store::cataName(std::int64_t cid) const {
  // Promotion-area codes get fixed names before the category map is consulted; unknown ids give an
  // empty string.
  if (cid == kAreaHeadline) return "头条区";
  if (cid == kAreaTwo) return "金刚区";
  if (cid == kAreaEight) return "瓷片区";
  auto it = catas.find(cid);
  return it == catas.end() ? "" : it->second.alias();
}

qcart::ActInfo& Store::appendAct(qcart::ActInfo entry, std::int64_t now) {
  // The id comes from nextAct and the timestamp from the caller, so the seeded log uses simulated
  // times. The returned reference is to the stored entry.
  entry.set_id(nextAct++);
  entry.set_createat(now);
  actLog.push_back(std::move(entry));
  return actLog.back();
}

// Returns a copy of the registered (bucket, name) pairs, in registration order.
std::vector<std::pair<std::string, std::string>> Store::demoFiles() const { return _files; }

}  // namespace devbackend

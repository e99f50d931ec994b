#!/usr/bin/env python3
"""One-off writer of the first version of the scenario tables in data/.

It turned the hand-written lists of castles_src.py and houses_src.py, the province
reference and data/names.tsv into data/provinces.tsv, castles.tsv, houses.tsv,
generals.tsv, independents.tsv and family4.tsv: the castle count of each province,
castle levels, the road network, the unnamed vassals, their sons who come of age
later, soldiers and stipends. Since then the TSV files are the source: the build only
compiles them, and modders edit them directly. Running this again overwrites those
edits; it is deterministic (fixed seed), so it reproduces the first version exactly.

usage: seed_tables.py PROVINCES_REFERENCE_TSV DATA_DIR
"""
import csv
import random
import sys
import os

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from castles_src import CASTLES  # noqa: E402
from houses_src import HOUSES, INDEPENDENTS, LATER, SHOGUN_PARTY, FAMILY4  # noqa: E402

rng = random.Random(1551)
ref_path, data_dir = sys.argv[1], sys.argv[2]

# ---- provinces ------------------------------------------------------------------------
ref = list(csv.DictReader(open(ref_path, encoding="utf-8"), delimiter="\t"))
NK = len(ref)
prov = []
for r in ref:
    prov.append(dict(id=int(r["index"]), name=r["name"], region=int(r["region"]),
                     koku=int(r["koku"]), town=int(r["town"]),
                     nb=[int(x) for x in r["neighbours"].split(",")]))

# Room to grow: the 1598 survey under-rates the north; later surveys give far more.
for p in prov:
    k = p["koku"]
    growth = {0: 2.6, 4: 2.0, 3: 1.9}.get(p["region"], 1.7)
    if p["id"] in (3, 4):
        growth = 3.0
    p["koku_max"] = int(k * growth + 20)
    p["town_max"] = min(2000, int(p["town"] * 2.2 + 40))
    # Sentiment: settled home provinces are content, contested ones restless.
    p["sentiment"] = 45 + rng.randrange(30)

# ---- castles: counts, trimming, names ------------------------------------------------
src = {}
for k, line in CASTLES.items():
    lst = []
    for e in line.split():
        nm, owner = e.split("/")
        mark = ""
        if nm[-1] in "*+":
            mark, nm = nm[-1], nm[:-1]
        lst.append(dict(name=nm, src_name=nm, owner=owner, mark=mark))
    src[k] = lst

placed_castles = set()
for h in HOUSES:
    for g in h[7].split(";"):
        for t in g.split():
            if t.startswith("@"):
                placed_castles.add(t[1:])

listed = {k: len(v) for k, v in src.items()}
w = {p["id"]: p["koku"] ** 0.85 for p in prov}
W = sum(w.values())
prop = {k: 2 + w[k] / W * (400 - 2 * NK) for k in w}
raw = {k: 0.55 * prop[k] + 0.45 * listed[k] * 400 / sum(listed.values()) for k in w}
for k in raw:
    groups = len(set(c["owner"] for c in src[k]))
    raw[k] = max(raw[k], groups, 2)
    raw[k] = min(raw[k], listed[k], 16)
target = {k: int(raw[k]) for k in raw}
rest = 400 - sum(target.values())
order = sorted(raw, key=lambda k: -(raw[k] - target[k]))
i = 0
while rest != 0:
    k = order[i % len(order)]
    if rest > 0 and target[k] < min(listed[k], 16):
        target[k] += 1
        rest -= 1
    elif rest < 0 and target[k] > 2:
        target[k] -= 1
        rest += 1
    i += 1

for k, lst in src.items():
    while len(lst) > target[k]:
        groups = {}
        for c in lst:
            groups.setdefault(c["owner"], []).append(c)
        # Drop from the tail of the largest group (independents first on ties), never a
        # seat or a castle some historical figure is placed in.
        cands = sorted(groups.items(), key=lambda kv: (-len(kv[1]), kv[0] != "-"))
        dropped = False
        for strict, (owner, g) in [(s, og) for s in (True, False) for og in cands]:
            for c in reversed(g):
                if c["mark"] or (strict and c["name"] in placed_castles):
                    continue
                if len(g) == 1 and any(len(x) > 1 for x in groups.values()):
                    continue
                lst.remove(c)
                dropped = True
                break
            if dropped:
                break
        if not dropped:
            raise SystemExit(f"cannot trim province {k}")

castles = []
for k in range(NK):
    prov[k]["first"] = len(castles)
    for c in src[k]:
        c["kuni"] = k
        c["id"] = len(castles)
        castles.append(c)
    prov[k]["last"] = len(castles) - 1
assert len(castles) == 400, len(castles)

seen = {}
for c in castles:
    seen.setdefault(c["name"], []).append(c)
dups = {n: v for n, v in seen.items() if len(v) > 1}
RENAME = {("府中", 5): "石岡", ("黒川", 24): "黒滝", ("中村", 2): "小高中", ("多気", 9): "多気山",
          ("滝山", 35): "滝山", ("松山", 11): "青鳥", ("守山", 25): "守山", ("岩倉", 54): "岩倉",
          ("長野", 58): "長野", ("和田", 31): "甲賀和", ("横山", 34): "横山", ("岩屋", 60): "岩屋",
          ("沼", 52): "須々万", ("高山", 65): "高山", ("古川", 23): "古川"}
for n, v in dups.items():
    for c in v:
        new = RENAME.get((n, c["kuni"]))
        if new and new != n:
            c["name"] = new
# The rest keep their historical names in different provinces; suffix the lesser one.
seen = {}
for c in castles:
    seen.setdefault(c["name"], []).append(c)
SUFFIX = {"滝山": "摂津滝", "守山": "越中守", "岩倉": "阿波岩", "長野": "豊前長", "横山": "丹波横",
          "岩屋": "筑前岩", "高山": "大隅高", "古川": "飛騨古", "和田": "加賀和", "中村": "相馬中"}
for n, v in seen.items():
    if len(v) > 1:
        for c in v[1:]:
            c["name"] = SUFFIX.get(n, n[:2] + "新")
names = [c["name"] for c in castles]
assert len(set(names)) == 400, [n for n in names if names.count(n) > 1]

# ---- houses ----------------------------------------------------------------------------
house_index = {h[0]: i for i, h in enumerate(HOUSES)}
assert len(HOUSES) == 60
for c in castles:
    if c["owner"] != "-" and c["owner"] not in house_index:
        raise SystemExit("unknown owner " + c["owner"])
    c["house"] = house_index.get(c["owner"], 255)

FAMOUS = {"小田原": 30, "月山": 28, "春日山": 27, "観音寺": 26, "稲葉山": 26, "石山": 25, "七尾": 25,
          "小谷": 24, "一乗谷": 22, "郡山": 22, "山口": 22, "駿府": 20, "躑躅崎": 16, "要害山": 14,
          "岡豊": 14, "三戸": 18, "府内": 20, "内城": 18, "黒川": 20, "平井": 16, "箕輪": 22,
          "八上": 20, "多気": 18, "此隅山": 18, "勝瑞": 18, "湯築": 16, "村中": 14, "人吉": 18,
          "越水": 16, "米沢": 16, "葛尾": 15, "末森": 12, "那古野": 12, "清洲": 12, "岩倉": 10,
          "戸石": 16, "河越": 18, "江戸": 15, "玉縄": 16, "韮山": 15, "掛川": 15, "岡崎": 14,
          "金ヶ崎": 14, "立花山": 16, "岩付": 14, "忍": 14, "二条": 14, "高天神": 13,
          "太田": 16, "古河": 15, "関宿": 13, "大館": 14, "中塔": 10, "福島": 12, "桜洞": 12,
          "富山": 15, "尾山": 16, "小田": 12, "久留里": 16, "真岡": 12, "烏山": 14, "本佐倉": 14,
          "結城": 12, "寺池": 12, "名生": 12, "三春": 12, "小高": 12, "檜山": 12, "角館": 12,
          "山形": 14, "置塩": 14, "室山": 11, "天神山": 14, "日山": 14, "高山": 12, "若山": 14,
          "且山": 13, "中村": 14, "都於郡": 14, "高崎山": 13, "勢福寺": 12, "日野江": 13,
          "岩尾": 12, "高屋": 14, "飯盛山": 14, "三木": 14, "筒井": 12, "根来": 12, "堺": 10}
for c in castles:
    lv = FAMOUS.get(c["name"])
    if lv is None:
        if c["mark"] == "*":
            lv = 12 + rng.randrange(6)
        elif c["mark"] == "+":
            lv = 10 + rng.randrange(5)
        elif c["house"] == 255:
            lv = 2 + rng.randrange(6)
        else:
            lv = 3 + rng.randrange(7)
    c["level"] = lv

# Rulers the year began with: the houses whose grip on a province was firm.
RULERS = {0: "南部", 8: "里見", 12: "北条", 13: "北条", 14: "今川", 15: "今川", 16: "今川", 20: "武田",
          24: "長尾", 26: "畠山", 27: "本願寺", 28: "朝倉", 31: "六角", 33: "三好", 41: "山名",
          43: "尼子", 44: "尼子", 52: "大内", 53: "大内", 59: "大友", 66: "島津", 30: "浅井",
          20: "武田"}


def control(k, h):
    tot = own = 0
    for c in castles[prov[k]["first"]:prov[k]["last"] + 1]:
        wgt = c["level"] + 2
        tot += wgt
        if c["house"] == h:
            own += wgt
    return 100 * own // tot


for k, key in RULERS.items():
    h = house_index[key]
    guard = 0
    while control(k, h) < 80:
        cs = castles[prov[k]["first"]:prov[k]["last"] + 1]
        others = [c for c in cs if c["house"] != h and c["level"] > 2]
        mine = [c for c in cs if c["house"] == h and c["level"] < 12 and not c["mark"]]
        if others:
            max(others, key=lambda c: c["level"])["level"] -= 1
        elif mine:
            min(mine, key=lambda c: c["level"])["level"] += 1
        else:
            raise SystemExit(f"cannot give {key} province {k}")
        guard += 1
        assert guard < 500
for c in castles:
    c["level_max"] = min(40, c["level"] + 8 + rng.randrange(11))

# ---- roads -----------------------------------------------------------------------------
# Rough centres of the provinces (longitude, latitude): border roads leave a province from
# the castle that faces the neighbour, so the castles of one side of a province share the
# roads to that side.
CENTRE = [
    (141.2, 40.6), (141.1, 39.3), (140.4, 37.6), (140.3, 39.7), (140.0, 38.4), (140.3, 36.4),
    (140.1, 35.9), (140.2, 35.4), (139.9, 35.05), (139.8, 36.6), (139.0, 36.4), (139.4, 35.9),
    (139.3, 35.4), (138.95, 34.9), (138.5, 35.2), (137.9, 34.85), (137.4, 34.9), (136.9, 35.2),
    (136.9, 35.6), (136.4, 34.6), (138.6, 35.65), (138.3, 36.5), (137.9, 35.9), (137.2, 36.2),
    (138.8, 37.4), (137.2, 36.7), (136.9, 37.1), (136.6, 36.4), (136.2, 35.9), (135.8, 35.45),
    (136.2, 35.45), (136.1, 35.0), (136.15, 34.75), (135.75, 35.0), (135.3, 35.2), (135.4, 34.75),
    (135.6, 34.6), (135.4, 34.45), (135.85, 34.5), (135.5, 34.0), (135.1, 35.55), (134.8, 35.4),
    (134.2, 35.4), (133.6, 35.4), (132.8, 35.3), (132.1, 34.9), (134.7, 34.9), (133.9, 35.05),
    (134.0, 34.7), (133.6, 34.75), (133.2, 34.7), (132.5, 34.5), (131.7, 34.1), (131.1, 34.2),
    (134.3, 34.0), (134.0, 34.25), (132.9, 33.7), (133.4, 33.5), (131.0, 33.6), (131.5, 33.2),
    (130.5, 33.6), (130.6, 33.25), (130.0, 33.2), (130.8, 32.6), (131.3, 32.2), (130.9, 31.5),
    (130.4, 31.7)]
assert len(CENTRE) == NK
import math  # noqa: E402


def bearing(p, q):
    (x0, y0), (x1, y1) = CENTRE[p], CENTRE[q]
    return math.atan2(y1 - y0, (x1 - x0) * math.cos(math.radians(35)))


adj = {c["id"]: [] for c in castles}


def link(a, b):
    if b not in adj[a]:
        adj[a].append(b)
        adj[b].append(a)


def n_links(p, q):
    big = lambda k: prov[k]["last"] - prov[k]["first"] >= 6
    return 2 if big(p) and big(q) else 1


# Border castles of each province by direction: the neighbours sorted round the compass,
# cut into as many sectors as there are castles besides the first (the seat), one castle a
# sector; a castle's roads all lead to one side of the province.
gate = {}   # (p, q) -> castles of p that roads to q leave from
for p in prov:
    k = p["id"]
    ids = list(range(p["first"], p["last"] + 1))
    nbrs = sorted(p["nb"], key=lambda q: bearing(k, q))
    if len(ids) == 1 or not nbrs:
        for q in nbrs:
            gate[(k, q)] = [ids[0]] * n_links(k, q)
        continue
    # Start the circle after its widest empty arc.
    angs = [bearing(k, q) for q in nbrs]
    gaps = [((angs[(i + 1) % len(angs)] - angs[i]) % (2 * math.pi)) for i in range(len(angs))]
    start = (max(range(len(gaps)), key=lambda i: gaps[i]) + 1) % len(nbrs)
    nbrs = nbrs[start:] + nbrs[:start]
    border = ids[1:]
    groups = min(len(border), len(nbrs))
    sector = {}
    for i, q in enumerate(nbrs):
        sector[q] = border[i * groups // len(nbrs)]
    spare = border[groups:]  # castles with no sector of their own
    for i, q in enumerate(nbrs):
        g = [sector[q]]
        if n_links(k, q) == 2:
            g.append(spare.pop(0) if spare else (border[(border.index(sector[q]) + 1) % len(border)]
                                                  if len(border) > 1 else ids[0]))
        gate[(k, q)] = g
    p["sector_order"] = border

cross = {c["id"]: 0 for c in castles}
for (k, q), g in gate.items():
    for c in g:
        cross[c] += 1

# Roads inside a province: the seat joins every other border castle (up to three), each
# border castle its predecessor round the compass, and the castles left over hang on the
# castle with the most room.
for p in prov:
    ids = list(range(p["first"], p["last"] + 1))
    if len(ids) == 1:
        continue
    seat, border = ids[0], ids[1:]
    room = lambda c: 5 - len(adj[c]) - cross[c]
    for i, c in enumerate(border):
        if i % 2 == 0 and len(adj[seat]) < 3 and room(seat) > 0:
            link(seat, c)
        elif i > 0 and room(border[i - 1]) > 0 and room(c) > 0:
            link(border[i - 1], c)
        else:
            host = max([seat] + border[:i], key=lambda x: (room(x), -abs(x - c)))
            link(host, c)
    # Close the ring of a large province for a second way round.
    if len(border) >= 5 and room(border[0]) > 0 and room(border[-1]) > 0:
        link(border[0], border[-1])

# Roads between provinces, each pair once, between the castles facing each other.
for p in prov:
    for q in p["nb"]:
        if q < p["id"]:
            continue
        for a, b in zip(gate[(p["id"], q)], gate[(q, p["id"])]):
            link(a, b)

for c in castles:
    assert len(adj[c["id"]]) <= 5
    c["routes"] = sorted(adj[c["id"]], key=lambda x: (castles[x]["kuni"] != c["kuni"], x))

# ---- name lists ------------------------------------------------------------------------
lists = {}
for r in csv.DictReader(open(os.path.join(data_dir, "names.tsv"), encoding="utf-8"), delimiter="\t"):
    lists.setdefault(r["list"], []).append(r["value"])


taken = set()
for text in [h[7] for h in HOUSES] + [INDEPENDENTS, LATER, SHOGUN_PARTY]:
    for e in text.split(";"):
        t = e.split()
        if not t:
            continue
        nm = t[1] if text is INDEPENDENTS else t[0]
        taken.add(nm.replace(":", ""))
for h in HOUSES:
    for e in h[7].split(";"):
        t = e.split()
        if t and ":" not in t[0]:
            taken.add(h[0] + t[0])


def unique_given(fam, house_fam):
    # A made-up vassal never shares his full name with anyone else in the table.
    while True:
        given = gen_given(house_fam)
        if fam + given not in taken:
            taken.add(fam + given)
            return given


def gen_given(house_fam):
    if rng.random() < 0.12:
        return rng.choice(lists["common"])
    lc = lists.get("lord_char:" + house_fam)
    a = rng.choice(lc) if lc and rng.random() < 0.4 else rng.choice(lists["given1"])
    while True:
        b = rng.choice(lists["given2"])
        if b != a:
            return a + b


# ---- generals ----------------------------------------------------------------------------
gens = []


def parse_gen(text, house_fam):
    out = []
    for e in text.split(";"):
        t = e.split()
        if not t:
            continue
        nm = t[0]
        fam, given = (nm.split(":") if ":" in nm else (house_fam, nm))
        g = dict(family=fam, given=given, born=int(t[1]), mil=int(t[2]), adm=int(t[3]),
                 head=False, fam_member=False, appear=None, castle=None, parent=None,
                 akuni=None, loyalty=None, historical=True)
        for f in t[4:]:
            if f == "H":
                g["head"] = True
            elif f == "F":
                g["fam_member"] = True
            elif f[0] == "Y":
                g["appear"] = int(f[1:])
            elif f[0] == "@":
                g["castle"] = f[1:]
            elif f[0] == "^":
                g["parent"] = f[1:]
            elif f[0] == "K":
                g["akuni"] = int(f[1:])
            elif f[0] == "L":
                g["loyalty"] = int(f[1:])
            else:
                raise SystemExit("bad flag " + f + " in " + e)
        g["seq"] = len(seq_counter)
        seq_counter.append(g)
        out.append(g)
    return out


seq_counter = []


def find_castle(name, house=None):
    # Source lists name castles as written there; the house picks among namesakes.
    for c in castles:
        if c["src_name"] == name and (house is None or c["house"] == house):
            return c
    return None


house_castles = {i: [c for c in castles if c["house"] == i] for i in range(60)}
capacity = {}
for c in castles:
    capacity[c["id"]] = 5 if c["house"] != 255 else 3
want = {}
for c in castles:
    if c["house"] == 255:
        want[c["id"]] = 1 + (1 if c["level"] >= 6 and rng.random() < 0.5 else 0)
    else:
        want[c["id"]] = min(5, 3 + c["level"] // 6 - (1 if rng.random() < 0.3 else 0))
load = {c["id"]: 0 for c in castles}

house_gens = {i: [] for i in range(60)}
later_gens = []
for i, h in enumerate(HOUSES):
    key, home = h[0], h[1]
    for g in parse_gen(h[7], key):
        g["house"] = i
        if g["appear"] is not None:
            later_gens.append(g)
        else:
            house_gens[i].append(g)

for i, h in enumerate(HOUSES):
    key, home = h[0], h[1]
    mine = house_castles[i]
    assert mine, key
    gl = house_gens[i]
    heads = [g for g in gl if g["head"]]
    assert len(heads) == 1, key
    head = heads[0]
    gl.remove(head)
    gl.insert(0, head)
    seat = None
    if head["castle"]:
        seat = find_castle(head["castle"], i)
    if seat is None:
        home_cs = [c for c in mine if c["kuni"] == home]
        assert home_cs, key + " owns nothing at home"
        stars = [c for c in home_cs if c["mark"] == "*"] or [c for c in home_cs if c["mark"]] or home_cs
        seat = stars[0]
    head["castle"] = seat["name"]
    for g in gl:
        if g["castle"]:
            c = find_castle(g["castle"], i)
            if c is None or load[c["id"]] >= capacity[c["id"]]:
                g["castle"] = None
            else:
                g["c"] = c
                load[c["id"]] += 1
    # Family and vassals without a place go first to the castles with the most room
    # wanted, the seat first.
    for g in gl:
        if g.get("c"):
            continue
        if g["castle"] and g is head:
            g["c"] = seat
            load[seat["id"]] += 1
            continue
        free = [c for c in mine if load[c["id"]] < capacity[c["id"]]]
        assert free, key + " has no room"
        c = max(free, key=lambda c: (want[c["id"]] - load[c["id"]], c is seat, -c["id"]))
        g["c"] = c
        load[c["id"]] += 1

    fams = sorted({g["family"] for g in gl if len(g["family"]) <= 3})
    region = prov[home]["region"]
    # Unnamed vassals fill the castles up to what their size wants.
    for c in mine:
        while load[c["id"]] < want[c["id"]]:
            if fams and rng.random() < 0.35:
                fam = rng.choice(fams)
            else:
                fam = rng.choice(lists["family%d" % prov[c["kuni"]]["region"]])
            born = 1490 + min(rng.randrange(46), rng.randrange(46))
            born = 1535 - (born - 1490)
            mil = max(1, min(15, int(rng.gauss(7, 2.6))))
            adm = max(1, min(15, int(rng.gauss(7, 2.6))))
            g = dict(family=fam, given=unique_given(fam, key), born=born, mil=mil, adm=adm, head=False,
                     fam_member=False, appear=None, castle=c["name"], parent=None, akuni=None,
                     loyalty=None, historical=False, house=i, c=c)
            gl.append(g)
            load[c["id"]] += 1

lord_kuni = {}
for e in INDEPENDENTS.split(";"):
    t = e.split()
    for k, line in CASTLES.items():
        if any(x.split("/")[0].rstrip("*+") == t[0] for x in line.split()):
            lord_kuni.setdefault(t[1].replace(":", ""), k)
            break
indep = []
for e in INDEPENDENTS.split(";"):
    t = e.split()
    cname = t[0]
    c = find_castle(cname, 255)
    if c is None:
        # His castle did not make the table: he serves in another local castle of his
        # province when one has room.
        k = lord_kuni.get(t[1].replace(":", ""))
        room = [x for x in castles if x["kuni"] == k and x["house"] == 255 and load[x["id"]] < 2]
        if not room:
            continue
        c = min(room, key=lambda x: (load[x["id"]], x["id"]))
    fam, given = t[1].split(":")
    indep.append(dict(family=fam, given=given, born=int(t[2]), mil=int(t[3]), adm=int(t[4]),
                      head=False, fam_member=False, appear=None, castle=cname, parent=None,
                      akuni=None, loyalty=None, historical=True, house=255, c=c))
    load[c["id"]] += 1
for c in castles:
    if c["house"] != 255:
        continue
    while load[c["id"]] < want[c["id"]]:
        lord = [g for g in indep if g["c"] is c]
        fam = lord[0]["family"] if lord and rng.random() < 0.6 else \
            rng.choice(lists["family%d" % prov[c["kuni"]]["region"]])
        born = 1495 + rng.randrange(40)
        indep.append(dict(family=fam, given=unique_given(fam, ""), born=born,
                          mil=max(1, min(14, int(rng.gauss(8, 2.5)))),
                          adm=max(1, min(14, int(rng.gauss(7, 2.5)))), head=False,
                          fam_member=False, appear=None, castle=c["name"], parent=None,
                          akuni=None, loyalty=None, historical=False, house=255, c=c))
        load[c["id"]] += 1

for e in LATER.split(";"):
    for g in parse_gen(e, ""):
        g["house"] = 255
        later_gens.append(g)
shogun = parse_gen(SHOGUN_PARTY, "")

# Order of the general table: the houses' generals house by house (head first), then the
# local lords, then those who appear later, then the shogun's party; free records last.
table = []
for i in range(60):
    table.extend(house_gens[i])
table.extend(indep)
in_play = len(table)

full = {}
for g in table:
    full.setdefault(g["family"] + g["given"], g)

# Sons of vassals come of age over the years and join their father's house.
n_sons = 2000 - 120 - len(table) - len(later_gens) - len(shogun)
fathers = [g for g in table if not g["head"] and not g["fam_member"] and g["born"] <= 1530]
rng.shuffle(fathers)
sons = []
used = set()
for f in fathers:
    if len(sons) >= n_sons:
        break
    born = f["born"] + 20 + rng.randrange(20)
    if born < 1537:
        # Sons already grown by 1551 serve under their fathers' names; these are the younger.
        born = 1537 + rng.randrange(25)
    appear = born + 15 + rng.randrange(2)
    if appear > 1595:
        continue
    key = HOUSES[f["house"]][0] if f["house"] != 255 else ""
    given = unique_given(f["family"], key)
    sons.append(dict(family=f["family"], given=given, born=born, appear=appear,
                     mil=max(1, min(15, int(rng.gauss(7.5, 2.8)))),
                     adm=max(1, min(15, int(rng.gauss(7.5, 2.8)))), head=False, fam_member=False,
                     castle=None, parent=f["family"] + f["given"], akuni=None, loyalty=None,
                     historical=False, house=f["house"], father=f))
later_all = later_gens + sons
later_all.sort(key=lambda g: (g["appear"], g["born"]))
table.extend(later_all)
table.extend(shogun)
for g in later_all + shogun:
    full.setdefault(g["family"] + g["given"], g)
assert len(table) <= 2000 - 100, len(table)
for idx, g in enumerate(table):
    g["id"] = idx

# ---- derived values ----------------------------------------------------------------------
for g in table:
    if g["parent"]:
        p = full.get(g["parent"])
        if p is None:
            # His father's castle did not make the table: he comes of age in its province.
            k = lord_kuni.get(g["parent"])
            if k is None:
                raise SystemExit("unknown parent " + g["parent"])
            g["parent"], g["parent_id"], g["akuni"] = None, None, k
            continue
        g["parent_id"] = p["id"]
        if g["akuni"] is None:
            pc = p.get("c")
            if pc is not None:
                g["akuni"] = pc["kuni"]
    else:
        g["parent_id"] = None

# An arrival whose parent also arrives later comes of age where his parent would.
for _ in range(3):
    for g in table:
        if g.get("akuni") is None and g.get("parent_id") is not None:
            p = table[g["parent_id"]]
            g["akuni"] = p.get("akuni") if p.get("c") is None else p["c"]["kuni"]

house_koku = {}
for i in range(60):
    kk = 0
    for k in range(NK):
        kk += control(k, i) * prov[k]["koku"] // 100
    house_koku[i] = kk

house_level = {}
for i, h in enumerate(HOUSES):
    lv = h[2]
    mc = max(control(k, i) for k in range(NK))
    if lv == 0 and mc >= 50:
        lv = 1
    if lv == 1 and mc >= 80:
        lv = 2
    if lv == 2 and house_koku[i] >= 1000:
        lv = 3
    if lv != h[2]:
        print(f"note: {h[0]} level {h[2]} -> {lv}", file=sys.stderr)
    house_level[i] = lv

for i in range(60):
    gl = house_gens[i]
    lv = house_level[i]
    factor = 0.35 if lv <= 1 else 0.30 if lv == 2 else 0.28
    total = int(factor * house_koku[i] * 0.8)
    weights = [g["mil"] + 2 for g in gl]
    ws = sum(weights)
    for g, wgt in zip(gl, weights):
        g["soldiers"] = max(1, min(50, total * wgt // ws))
for g in indep:
    k = prov[g["c"]["kuni"]]["koku"]
    g["soldiers"] = max(2, min(20, 2 + rng.randrange(max(2, k // 40))))
for g in table:
    g.setdefault("soldiers", 0)

for g in table:
    rank1 = g["head"] or g["fam_member"]
    g["rank"] = 1 if rank1 else 0
    if rank1:
        g["loyalty_v"] = 0
        g["stipend_v"] = 0
    else:
        g["loyalty_v"] = g["loyalty"] if g["loyalty"] else max(1, min(16, 8 + rng.randrange(7) - 1))
        g["stipend_v"] = max(1, (g["mil"] + g["adm"] + g["soldiers"]) // 2)

# Upkeep fitted under income: the autumn bill of each house at most ~85% of a year's
# income, by scaling its vassals' stipends.
for i, h in enumerate(HOUSES):
    gl = house_gens[i]
    lv = house_level[i]
    income = 0
    for k in range(NK):
        cpct = control(k, i)
        income += cpct * prov[k]["town"] // 1000 * 4 + cpct * prov[k]["koku"] // 100
    A = house_koku[i] * h[3] // 50
    S = sum(g["stipend_v"] for g in gl)
    H = sum(g["soldiers"] // 2 for g in gl)
    L = sum(c["level"] for c in house_castles[i])
    if lv <= 1:
        fixed, sk = A + L, 0.5
    elif lv == 2:
        fixed, sk = A + H // 2 + 2 * L, 1.0
    else:
        fixed, sk = A + H // 2 + 3 * L, 1.0
    room = 0.85 * income - fixed
    if S * sk > room:
        f = max(0.15, room / (S * sk)) if room > 0 else 0.15
        for g in gl:
            if g["rank"] == 0:
                g["stipend_v"] = max(1, int(g["stipend_v"] * f))
    S2 = sum(g["stipend_v"] for g in gl)
    h_cost = fixed + int(S2 * sk)
    print(f"{h[0]}\tkoku {house_koku[i]}\tincome {income}\tupkeep {h_cost}\tmembers {len(gl)}",
          file=sys.stderr)

# ---- write the tables ------------------------------------------------------------------
def w_tsv(name, header, rows):
    with open(os.path.join(data_dir, name), "w", encoding="utf-8", newline="") as f:
        f.write("\t".join(header) + "\n")
        for r in rows:
            f.write("\t".join(str(x) for x in r) + "\n")


w_tsv("provinces.tsv", ["id", "name", "region", "koku", "koku_max", "town", "town_max",
                        "sentiment", "neighbors"],
      [[p["id"], p["name"], p["region"], p["koku"], p["koku_max"], p["town"], p["town_max"],
        p["sentiment"], ",".join(str(x) for x in p["nb"])] for p in prov])

w_tsv("castles.tsv", ["id", "kuni", "name", "level", "level_max", "owner", "routes"],
      [[c["id"], c["kuni"], c["name"], c["level"], c["level_max"],
        "-" if c["house"] == 255 else c["house"], ",".join(str(x) for x in c["routes"])]
       for c in castles])

rows = []
for i, h in enumerate(HOUSES):
    allgen = [g for g in table if g.get("house") == i and (g["head"] or g["fam_member"])]
    head = [g for g in allgen if g["head"]][0]
    # Precedence as the source lists them: the heir first.
    fam = [head] + sorted([g for g in allgen if not g["head"]], key=lambda g: g["seq"])
    assert len(fam) <= 16
    allies = [house_index[a] for a in h[6]]
    rows.append([i, h[0], head["id"], house_level[i], h[3], h[4], h[5], h[1],
                 ",".join(str(g["id"]) for g in fam) or "-",
                 ",".join(str(a) for a in allies) or "-"])
w_tsv("houses.tsv", ["id", "family", "head", "level", "prestige", "gold", "morale", "home_kuni",
                     "succession", "allies"], rows)

rows = []
for g in table:
    if g in shogun:
        appear = "shogun"
    elif g["appear"] is None:
        appear = "-"
    else:
        appear = g["appear"]
    on_map = g["appear"] is None and g not in shogun
    if on_map:
        house = "-" if g["house"] == 255 else g["house"]
        castle = g["c"]["id"]
        akuni, ahouse = "-", "-"
    else:
        house, castle = "-", "-"
        akuni = "-" if g.get("akuni") is None else g["akuni"]
        # Heirs join only their own house; anyone else whoever holds their province.
        ahouse = g["house"] if (g["fam_member"] and g["house"] != 255) else "-"
        if g in shogun:
            akuni = "-"
    rows.append([g["id"], g["family"], g["given"], house, castle, g["born"], g["mil"], g["adm"],
                 g["loyalty_v"], g["stipend_v"], g["soldiers"], g["rank"],
                 "-" if g["parent_id"] is None else g["parent_id"], appear, akuni, ahouse])
w_tsv("generals.tsv", ["id", "family", "given", "house", "castle", "born", "military", "admin",
                       "loyalty", "stipend", "soldiers", "rank", "parent", "appear",
                       "appear_kuni", "appear_house"], rows)

w_tsv("independents.tsv", ["slot", "general"],
      [[s, g["id"]] for s, g in enumerate(indep)])
assert len(indep) <= 254, len(indep)

w_tsv("family4.tsv", ["family", "glyph1", "glyph2", "glyph3"],
      [[n, *("EB%02X" % b for b in codes)] for n, codes in FAMILY4])

print(f"in play {in_play}, independents {len(indep)}, later {len(later_all)}, "
      f"shogun {len(shogun)}, free {2000 - len(table)}", file=sys.stderr)

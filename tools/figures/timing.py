"""The clips' seconds, shared by the Blender builders and the slot writer (plain Python, no Blender):
which blows each attack row shows and when, how long its clip runs, and the player's clip marks.

A row's blows are its hits whose motion is not "None" (an empty motion is "Overhead" for a circle,
"None" for a ring and "Sweep" otherwise) and that are no feint; a row without hits or moves strikes
once at the end of its windup unless it is a held, ending, beat or hazard row. A held row (shell
shield or hazard) strikes once, when its shield rises at the end of its windup. A clip runs for the
row's length (its last hit, move or top flight) plus its recovery.
"""
import json
import math

ATTACKS = "Content/Data/attack_timing.json"
FPS = 30

# The player's clips: Start, Time (the key pose: a swing's contact, the guard, the jump's top) and End
# (0: the clip's end), in seconds.
PLAYER_CLIP_TIMES = {
    "Idle": (0, 0, 0), "Run": (0, 0, 0), "Jump": (0, 0.5, 0),
    "Attack": (0, 0.32, 0), "Attack1": (0, 0.32, 0), "Attack2": (0, 0.32, 0), "Attack3": (0, 0.36, 0),
    "AirAttack": (0, 0.32, 0), "Parry": (0, 0.12, 0), "Guard": (0, 0.2, 0), "WallSlide": (0, 0.2, 0),
    "SuperRaise": (0, 0.8, 0), "SuperStrike": (0, 0.35, 0), "Dash": (0, 0.1, 0), "Hit": (0, 0.08, 0),
    "Death": (0, 1.1, 0),
}

# Vordel's clips other than the attack rows: Start, Time, End; the default attack strikes once.
BOSS_CLIP_TIMES = {"Idle": (0, 0, 0), "Stagger": (0, 0.18, 0), "Defeat": (0, 0.6, 0)}
DEFAULT_ATTACK_STRIKE = 0.8
DEFAULT_ATTACK_SECONDS = 1.6


# Where the hands hold their pieces: the bone, the grip point in the figure's rest pose and the piece's
# turn there (Blender's frame: metres, degrees). Every piece is modelled along +Z with its grip at the
# origin; turned 90 degrees about X it points ahead of the hand, as a held sword or axe does.
HOLDS = {
    "Player.Sword": ("RightHand", (-0.285, -0.03, 0.815), (90, 0, 0)),
    "Boss.AxeRight": ("RightHand", (-0.445, -0.04, 1.42), (90, 0, 0)),
    "Boss.AxeLeft": ("LeftHand", (0.445, -0.04, 1.42), (90, 0, 0)),
}


def length_frames(seconds):
    """Clip ends land on whole frames so that the sampled animation ends exactly there."""
    return math.ceil(seconds * FPS - 1e-6) / FPS


def resolved_motion(hit):
    motion = hit.get("Motion", "")
    if motion:
        return motion
    shape = hit.get("Shape", "Fan").lower()
    return "Overhead" if shape == "circle" else ("None" if shape == "ring" else "Sweep")


def hit_duration(hit):
    if hit.get("TravelCm", 0) > 0:
        return max(hit.get("TravelSeconds", 1.0), 0)
    if hit.get("Shape", "Fan").lower() == "ring":
        return max(hit.get("RingMaxRadiusCm", 900) - hit.get("RadiusCm", 160), 0) / max(
            hit.get("RingSpeedCmPerSec", 700), 1)
    return max(hit.get("ActiveSeconds", 0.15), 0)


def row_hits(row):
    hits = list(row.get("Hits", []))
    kind = row.get("Kind", "").lower()
    if not hits and not row.get("Moves") and kind not in ("shellshield", "ending", "beat", "hazard"):
        hits = [{"Name": "strike", "TimeSeconds": row.get("WindupSeconds", 0.5), "Shape": "Fan",
                 "Motion": "Sweep" if row.get("FacingConeDegrees", 0) > 90 else "Overhead", "Weapon": "AxeRight",
                 "ActiveSeconds": row.get("ActiveSeconds", 0.18)}]
    return hits


def row_length(row):
    hits = row_hits(row)
    length = 0.0 if hits else row.get("WindupSeconds", 0.5)
    for hit in hits:
        length = max(length, hit.get("TimeSeconds", 0) + hit_duration(hit) + max(hit.get("StickSeconds", 0), 0))
    for move in row.get("Moves", []):
        length = max(length, move.get("TimeSeconds", 0) + max(move.get("DurationSeconds", 0), 0))
    top = row.get("Top", {})
    if top.get("Enabled"):
        length = max(length, top.get("StartSeconds", 0) + top.get("WindUpSeconds", 0) + top.get("TravelSeconds", 0)
                     + top.get("ReturnSeconds", 0))
    return length


def row_strikes(row):
    """(seconds, motion, weapon) of each blow the figure shows, and the clip's length."""
    if row.get("Kind", "").lower() in ("shellshield", "hazard"):
        windup = row.get("WindupSeconds", 0.5)
        return [(windup, "Shield", "")], windup + row.get("RecoverySeconds", 0.5)
    strikes = []
    for hit in row_hits(row):
        motion = resolved_motion(hit)
        if motion == "None" or hit.get("Feint"):
            continue
        strikes.append((hit.get("TimeSeconds", 0.0), motion, hit.get("Weapon", "")))
    # The game orders a row's hits by time.
    strikes.sort(key=lambda s: s[0])
    return strikes, row_length(row) + row.get("RecoverySeconds", 0.5)


def beat_key(row):
    """The key moment of a row without blows: the height of the legs' summons, or the collapse."""
    windup = row.get("WindupSeconds", 0.5)
    return windup * (0.35 if row.get("Kind", "").lower() == "ending" else 0.4)


def resolve_sequence(row, rows):
    """A row that replays other rows: their hits one after another, from the row's lead on, each
    step after the last one's length and the gap, as the game builds it."""
    by_id = {r.get("AttackID", "").lower(): r for r in rows if not r.get("Sequence")}
    offset = max(row.get("SequenceLeadSeconds", 0.0), 0.0)
    hits = []
    for step_id in row["Sequence"]:
        step = by_id.get(step_id.lower())
        if not step or not step.get("Hits"):
            return row
        for hit in step["Hits"]:
            hit = dict(hit)
            hit["TimeSeconds"] = hit.get("TimeSeconds", 0.0) + offset
            if row.get("SequenceWeapon") and hit.get("Weapon"):
                hit["Weapon"] = row["SequenceWeapon"]
            hits.append(hit)
        offset += row_length(step) + row.get("SequenceGapSeconds", 0.6)
    resolved = dict(row)
    resolved["Hits"] = hits
    resolved["WindupSeconds"] = hits[0]["TimeSeconds"]
    return resolved


def attack_rows():
    with open(ATTACKS) as f:
        rows = json.load(f)["attacks"]
    return [resolve_sequence(r, rows) if r.get("Sequence") else r for r in rows]

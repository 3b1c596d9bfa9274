#!/usr/bin/env python3
"""Draws the plots of a balance sweep and its index.html from the sweep folder's runs.jsonl.

Usage: balance_plots.py SWEEP_DIR

Writes SWEEP_DIR/plots/*.png, SWEEP_DIR/plots.json (the numbers behind every plot, so a test can
hold them against the runs) and SWEEP_DIR/index.html. `stackyard balance` runs it; it can be run
again by hand on a folder. Needs matplotlib (Debian's python3-matplotlib).
"""
import html
import json
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)

FIG_DPI = 80
BAND_COLOR = "#8fd18f"


def load_runs(folder):
    runs = []
    with open(os.path.join(folder, "runs.jsonl"), encoding="utf-8") as f:
        for line in f:
            if line.strip():
                runs.append(json.loads(line))
    return runs


def level_of(run):
    report = run.get("report")
    if not isinstance(report, dict) or not report.get("levels"):
        return None
    return report["levels"][0]


def ok(run):
    return run.get("exitCode") == 0 and level_of(run) is not None and level_of(run).get("complete")


def variants_in_order(runs):
    seen = []
    for r in runs:
        v = r["job"]["variant"]
        if v not in seen:
            seen.append(v)
    return seen


def levels_in_order(runs):
    return sorted({r["job"]["level"] for r in runs})


def band_of(runs, level):
    for r in runs:
        if r["job"]["level"] == level:
            t = r["job"]["target"]
            if t["maxMinutes"] > 0:
                return t["minMinutes"], t["maxMinutes"]
    return None


def default_runs(runs, level):
    return [r for r in runs if r["job"]["level"] == level and r["job"]["variant"] == "default" and ok(r)]


def mean(values):
    return statistics.fmean(values) if values else None


def save(fig, folder, name):
    fig.tight_layout()
    path = os.path.join(folder, "plots", name)
    fig.savefig(path, dpi=FIG_DPI)
    plt.close(fig)
    return "plots/" + name


def plot_money(runs, levels, folder, data):
    """Money taken by the pay zones over game time: by the player, by helpers, and spent."""
    fig, axes = plt.subplots(1, len(levels), figsize=(5 * len(levels), 3.6), squeeze=False)
    data["money"] = {}
    for ax, level in zip(axes[0], levels):
        runs_here = default_runs(runs, level)
        ax.set_title(f"World {level}: money over time (default bot, seed {runs_here[0]['job']['seed'] if runs_here else '-'})")
        ax.set_xlabel("minutes of play")
        ax.set_ylabel("money items")
        if not runs_here:
            continue
        run = runs_here[0]
        rec = level_of(run)
        samples = rec["money"]["samples"]
        t = [s[0] / 60 for s in samples]
        player = [s[1] for s in samples]
        staff = [s[2] for s in samples]
        spent_t, spent = [0.0], [0]
        for p in rec["purchases"]:
            if p["restored"] or p["time"] is None:
                continue
            spent_t.append(p["time"] / 60)
            spent.append(spent[-1] + p["price"])
        ax.plot(t, player, label="carried by the player")
        ax.plot(t, staff, label="carried by helpers")
        ax.step(spent_t, spent, where="post", label="spent on areas and nodes")
        ax.legend(fontsize=8)
        data["money"][str(level)] = {"id": run["job"]["id"], "minutes": t, "player": player, "staff": staff,
                                     "spentMinutes": spent_t, "spent": spent}
    return save(fig, folder, "money.png")


def plot_purchases(runs, levels, folder, data):
    """Each purchase of the default bot against the level's target band."""
    fig, axes = plt.subplots(1, len(levels), figsize=(5 * len(levels), 3.6), squeeze=False)
    data["purchases"] = {}
    for ax, level in zip(axes[0], levels):
        band = band_of(runs, level)
        ax.set_title(f"World {level}: purchases against the target band")
        ax.set_xlabel("minutes of play")
        ax.set_ylabel("things bought")
        if band:
            ax.axvspan(band[0], band[1], color=BAND_COLOR, alpha=0.4, label=f"target {band[0]:g}-{band[1]:g} min")
        lines = {}
        for run in default_runs(runs, level):
            times = [p["time"] / 60 for p in level_of(run)["purchases"] if not p["restored"] and p["time"] is not None]
            ax.step([0] + times, list(range(len(times) + 1)), where="post", alpha=0.7, linewidth=1)
            lines[run["job"]["id"]] = times
        ax.legend(fontsize=8, loc="lower right")
        data["purchases"][str(level)] = {"band": band, "minutes": lines}
    return save(fig, folder, "purchases.png")


def plot_completion(runs, levels, variants, folder, data):
    """Completion time of every run, variant by variant."""
    fig, axes = plt.subplots(1, len(levels), figsize=(5 * len(levels), 3.8), squeeze=False)
    data["completion"] = {}
    for ax, level in zip(axes[0], levels):
        per = {}
        for v in variants:
            per[v] = [r["minutes"] for r in runs if r["job"]["level"] == level and r["job"]["variant"] == v and ok(r)]
        band = band_of(runs, level)
        if band:
            ax.axhspan(band[0], band[1], color=BAND_COLOR, alpha=0.4)
        shown = [v for v in variants if per[v]]
        if shown:
            ax.boxplot([per[v] for v in shown], labels=shown)
        ax.set_title(f"World {level}: minutes to complete")
        ax.set_ylabel("minutes of play")
        ax.tick_params(axis="x", labelrotation=30, labelsize=8)
        data["completion"][str(level)] = per
    return save(fig, folder, "completion.png")


def plot_helpers(runs, levels, variants, folder, data):
    """The helpers' share of the money paid into the zones."""
    fig, ax = plt.subplots(figsize=(6, 3.6))
    data["helpersShare"] = {}
    width = 0.8 / max(1, len(levels))
    for i, level in enumerate(levels):
        shares = {}
        for v in variants:
            values = [level_of(r)["staff"]["staffShare"] for r in runs
                      if r["job"]["level"] == level and r["job"]["variant"] == v and ok(r)]
            shares[v] = mean(values)
        xs = [j + i * width for j in range(len(variants))]
        ax.bar(xs, [100 * (shares[v] or 0) for v in variants], width=width, label=f"World {level}")
        data["helpersShare"][str(level)] = shares
    ax.set_xticks([j + width * (len(levels) - 1) / 2 for j in range(len(variants))])
    ax.set_xticklabels(variants, rotation=30, fontsize=8)
    ax.set_ylabel("% of the money paid, by helpers")
    ax.set_title("Helpers' share")
    ax.legend(fontsize=8)
    return save(fig, folder, "helpers.png")


def plot_ads(runs, variants, folder, data):
    """Ads shown per run and the simulated ad revenue per hour of play, from each run's analytics file."""
    fig, (left, right) = plt.subplots(1, 2, figsize=(10, 3.6))
    data["ads"] = {}
    types = sorted({t for r in runs for t in r["analytics"]["shown"]})
    bottoms = [0.0] * len(variants)
    for t in types:
        heights = []
        for v in variants:
            here = [r for r in runs if r["job"]["variant"] == v and ok(r)]
            heights.append(mean([r["analytics"]["shown"].get(t, 0) for r in here]) or 0)
        left.bar(variants, heights, bottom=bottoms, label=t)
        bottoms = [b + h for b, h in zip(bottoms, heights)]
    left.set_title("Ads shown per run (analytics)")
    left.tick_params(axis="x", labelrotation=30, labelsize=8)
    left.legend(fontsize=8)
    per_hour = []
    for v in variants:
        here = [r for r in runs if r["job"]["variant"] == v and ok(r) and r["revenuePerHour"] is not None]
        value = mean([r["revenuePerHour"] for r in here])
        per_hour.append(value or 0)
        data["ads"][v] = {"shownPerRun": mean([sum(r["analytics"]["shown"].values()) for r in here]),
                          "revenuePerHour": value}
    right.bar(variants, per_hour, color="#d9a441")
    right.set_title("Simulated ad revenue per hour of play")
    right.set_ylabel("revenue per hour")
    right.tick_params(axis="x", labelrotation=30, labelsize=8)
    return save(fig, folder, "ads.png")


def plot_frame_rate(runs, levels, folder, data):
    """Completion time at 30, 60 and 120 frames a second."""
    rates = [("fps30", 30), ("default", 60), ("fps120", 120)]
    fig, axes = plt.subplots(1, len(levels), figsize=(5 * len(levels), 3.6), squeeze=False)
    data["frameRate"] = {}
    for ax, level in zip(axes[0], levels):
        per = {}
        for variant, fps in rates:
            values = [r["minutes"] for r in runs if r["job"]["level"] == level and r["job"]["variant"] == variant and ok(r)]
            if values:
                per[str(fps)] = values
                ax.scatter([fps] * len(values), values, alpha=0.6)
        if per:
            xs = [int(k) for k in per]
            ax.plot(xs, [mean(per[k]) for k in per], color="black", linewidth=1, label="mean")
        band = band_of(runs, level)
        if band:
            ax.axhspan(band[0], band[1], color=BAND_COLOR, alpha=0.4, label="target band")
        ax.set_xscale("log", base=2)
        ax.set_xticks([30, 60, 120])
        ax.set_xticklabels(["30", "60", "120"])
        ax.set_xlabel("frames per second")
        ax.set_ylabel("minutes of play")
        ax.set_title(f"World {level}: frame-rate spread")
        ax.legend(fontsize=8)
        data["frameRate"][str(level)] = per
    return save(fig, folder, "frame_rate.png")


def write_index(folder, runs, plots):
    failed = [r for r in runs if r.get("exitCode") != 0]
    outside = [r for r in runs if r.get("inBand") is False]
    rows = []
    for r in runs:
        j = r["job"]
        cls = "failed" if r.get("exitCode") != 0 else ("outside" if r.get("inBand") is False else "")
        minutes = "" if r["minutes"] is None else f"{r['minutes']:.2f}"
        band = f"{j['target']['minMinutes']:g}-{j['target']['maxMinutes']:g}" if j["target"]["maxMinutes"] > 0 else ""
        rows.append(
            f"<tr class='{cls}'><td>{html.escape(j['id'])}</td><td>{j['level']}</td><td>{html.escape(j['variant'])}</td>"
            f"<td>{j['seed']}</td><td>{minutes}</td><td>{band}</td>"
            f"<td>{'' if r['inBand'] is None else ('yes' if r['inBand'] else 'no')}</td>"
            f"<td>{'' if r['exitCode'] is None else r['exitCode']}</td>"
            f"<td>{html.escape(r['message'] or '')}</td></tr>")
    figures = "\n".join(f"<figure><img src='{p}' alt='{html.escape(t)}'><figcaption>{html.escape(t)}</figcaption></figure>"
                        for p, t in plots)
    failures = "".join(f"<li>{html.escape(r['job']['id'])}: exit code {'-' if r['exitCode'] is None else r['exitCode']}: "
                       f"{html.escape(r['message'] or '-')}</li>" for r in failed)
    page = f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Stackyard balance report</title>
<style>
body {{ font-family: sans-serif; margin: 1.5em; }}
figure {{ display: inline-block; margin: 0.5em; }}
table {{ border-collapse: collapse; font-size: 0.85em; }}
td, th {{ border: 1px solid #ccc; padding: 2px 6px; }}
tr.failed {{ background: #f4b6b6; }}
tr.outside {{ background: #f7e3a1; }}
</style></head><body>
<h1>Balance report</h1>
<p>{len(runs)} runs, {len(failed)} failed, {len(outside)} outside their level's target band.</p>
{"<h2>Failed runs</h2><ul>" + failures + "</ul>" if failed else ""}
{figures}
<h2>Runs</h2>
<table><tr><th>run</th><th>level</th><th>variant</th><th>seed</th><th>minutes</th><th>target</th><th>in band</th>
<th>exit code</th><th>message</th></tr>
{"".join(rows)}
</table></body></html>
"""
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = argv[1]
    runs = load_runs(folder)
    os.makedirs(os.path.join(folder, "plots"), exist_ok=True)
    levels = levels_in_order(runs) or [0]
    variants = variants_in_order(runs)
    data = {}
    plots = [
        (plot_money(runs, levels, folder, data), "Money over game time: carried by the player, by helpers, and spent"),
        (plot_purchases(runs, levels, folder, data), "Purchase timeline against each level's target band"),
        (plot_completion(runs, levels, variants, folder, data), "Completion time per variant"),
        (plot_helpers(runs, levels, variants, folder, data), "The helpers' share of the money paid"),
        (plot_ads(runs, variants, folder, data), "Ads shown and simulated revenue per hour of play"),
        (plot_frame_rate(runs, levels, folder, data), "Completion time at 30, 60 and 120 frames a second"),
    ]
    data["plots"] = [p for p, _ in plots]
    with open(os.path.join(folder, "plots.json"), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
    write_index(folder, runs, plots)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_view_messages into corpus/view_messages/ (record layout: ViewRecords.h)."""
import math
import pathlib
import struct

HANDLED = ["WM_SIZE", "WM_SIZING", "WM_PAINT", "WM_KEYDOWN", "WM_SYSKEYDOWN", "WM_SYSCOMMAND", "WM_MOUSEMOVE",
           "WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDBLCLK", "WM_RBUTTONDOWN", "WM_RBUTTONUP",
           "WM_RBUTTONDBLCLK", "WM_MOUSEWHEEL", "WM_KEYUP", "WM_CLOSE"]
ANY, TICK, SPEED, AMBIENT, BACKGROUND, INFO = range(len(HANDLED), len(HANDLED) + 6)
MK_LBUTTON, MK_RBUTTON = 1, 2
VK_RETURN, VK_ESCAPE, VK_F1 = 0x0D, 0x1B, 0x70
SC_MAXIMIZE, SC_RESTORE = 0xF030, 0xF120


def point(x, y):
    return (x & 0xFFFF) | ((y & 0xFFFF) << 16)


def msg(name, wparam=0, lparam=0):
    return struct.pack("<BII", HANDLED.index(name), wparam & 0xFFFFFFFF, lparam & 0xFFFFFFFF)


def wheel(delta):
    return msg("WM_MOUSEWHEEL", (delta & 0xFFFF) << 16)


def any_message(number, wparam=0, lparam=0):
    return struct.pack("<BIII", ANY, number, wparam, lparam)


def tick(count=1):
    return bytes([TICK]) * count


def speed(phi, theta, damping):
    return struct.pack("<Bfff", SPEED, phi, theta, damping)


def ambient(value):
    return struct.pack("<Bf", AMBIENT, value)


SEEDS = {
    "left-drag-then-inertia": msg("WM_LBUTTONDOWN", MK_LBUTTON, point(10, 10))
    + msg("WM_MOUSEMOVE", MK_LBUTTON, point(40, 25)) + msg("WM_MOUSEMOVE", MK_LBUTTON, point(60, 30))
    + msg("WM_LBUTTONUP", 0, point(60, 30)) + tick(5),
    "right-drag-and-wheel": msg("WM_RBUTTONDOWN", MK_RBUTTON, point(30, 30))
    + msg("WM_MOUSEMOVE", MK_RBUTTON, point(-20, 90)) + msg("WM_RBUTTONUP") + wheel(120) * 5 + wheel(-120) * 3,
    "window-keys-and-sizes": msg("WM_KEYDOWN", VK_F1) + msg("WM_KEYDOWN", VK_ESCAPE) + msg("WM_KEYDOWN", VK_RETURN)
    + msg("WM_KEYDOWN", VK_RETURN) + msg("WM_SYSCOMMAND", SC_MAXIMIZE | 2) + msg("WM_SYSCOMMAND", SC_RESTORE)
    + msg("WM_SIZE", 0, point(0, 48)) + msg("WM_SIZE", 0, point(64, 0)) + msg("WM_PAINT") + msg("WM_SIZING"),
    "non-finite-writes": speed(math.nan, math.inf, math.inf) + tick() + speed(3e38, -3e38, -1.0) + tick(3)
    + ambient(math.nan) + ambient(2.0) + ambient(-math.inf)
    + struct.pack("<Bi", BACKGROUND, 0x00FF8040) + bytes([INFO, 1])
    + msg("WM_MOUSEMOVE", MK_LBUTTON, point(0x10, -1)) + wheel(-120),
    "read-outs-in-caption": bytes([INFO, 1]) + msg("WM_LBUTTONDOWN", MK_LBUTTON, point(5, 5))
    + msg("WM_MOUSEMOVE", MK_LBUTTON, point(905, 5)) + msg("WM_LBUTTONUP") + wheel(120) + tick()
    + speed(5.0, 5.0, 0.0) + tick(2) + ambient(0.5) + any_message(0x0113) + any_message(0x0002),
}

directory = pathlib.Path(__file__).parent / "corpus" / "view_messages"
directory.mkdir(parents=True, exist_ok=True)
for name, data in SEEDS.items():
    (directory / name).write_bytes(data)

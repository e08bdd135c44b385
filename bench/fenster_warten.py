#!/usr/bin/env python3
"""Starts a program on an X display and times it until a window exists.

Usage: fenster_warten.py TITLE -- PROGRAM [ARG...]

Prints the seconds from just before the program's start until a mapped
top-level window whose title holds TITLE exists (TITLE "" = any mapped window
with a title), then asks that window to close (WM_DELETE_WINDOW, as a window
manager's close button does), waits for the program to end and exits with its
exit status. A program that does not show the window within 60 s, or does not
end within 30 s of the request, is killed; the exit status is then 124.
The display is the one DISPLAY names. Needs only libX11 (through ctypes).
"""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

POLL = 0.002  # seconds between two looks at the window tree

x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong
Atom = ctypes.c_ulong
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = Window
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = Atom
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                         ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
x.XFree.argtypes = [ctypes.c_void_p]
x.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int,
                                 Atom, ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_void_p)]
x.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSetErrorHandler.restype = ctypes.c_void_p

# A window may go between two requests: X errors are ignored.
FEHLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x.XSetErrorHandler(FEHLER)


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 16)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]
IS_VIEWABLE = 2
CLIENT_MESSAGE = 33


def eigenschaft(d, w, atom):
    typ, fmt, anz, rest = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    daten = ctypes.c_void_p()
    if x.XGetWindowProperty(d, w, atom, 0, 4096, 0, 0, ctypes.byref(typ), ctypes.byref(fmt),
                            ctypes.byref(anz), ctypes.byref(rest), ctypes.byref(daten)) != 0:
        return b""
    if not daten.value:
        return b""
    wert = ctypes.string_at(daten.value, anz.value) if fmt.value == 8 else b""
    x.XFree(daten)
    return wert


def kinder(d, w):
    root, eltern = Window(), Window()
    liste, anz = ctypes.POINTER(Window)(), ctypes.c_uint()
    if not x.XQueryTree(d, w, ctypes.byref(root), ctypes.byref(eltern), ctypes.byref(liste), ctypes.byref(anz)):
        return []
    erg = [liste[i] for i in range(anz.value)]
    if liste:
        x.XFree(liste)
    return erg


def suche(d, root, titel, atome):
    """The first mapped window (a child of the root or its child) whose title holds titel."""
    for w in kinder(d, root):
        for k in [w] + kinder(d, w):
            name = b""
            for a in atome:
                name = eigenschaft(d, k, a)
                if name:
                    break
            if not name or titel not in name:
                continue
            att = XWindowAttributes()
            if x.XGetWindowAttributes(d, k, ctypes.byref(att)) and att.map_state == IS_VIEWABLE:
                return k
    return None


def schliessen(d, w):
    ev = XClientMessageEvent()
    ev.type = CLIENT_MESSAGE
    ev.window = w
    ev.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    ev.data[1] = 0  # CurrentTime
    x.XSendEvent(d, w, 0, 0, ctypes.byref(ev))
    x.XFlush(d)


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    titel = sys.argv[1].encode()
    d = x.XOpenDisplay(None)
    if not d:
        print("no X display (DISPLAY=%s)" % os.environ.get("DISPLAY", ""), file=sys.stderr)
        return 2
    root = x.XDefaultRootWindow(d)
    atome = [x.XInternAtom(d, b"_NET_WM_NAME", 0), x.XInternAtom(d, b"WM_NAME", 0)]
    vorher = set(kinder(d, root))
    t0 = time.monotonic()
    prog = subprocess.Popen(sys.argv[3:], stdin=subprocess.DEVNULL)
    fenster = None
    while fenster is None and time.monotonic() - t0 < 60 and prog.poll() is None:
        fenster = suche(d, root, titel, atome)
        if fenster is None or fenster in vorher:
            fenster = None
            time.sleep(POLL)
    t1 = time.monotonic()
    if fenster is None:
        print("no window titled %r appeared" % titel.decode(), file=sys.stderr)
        if prog.poll() is None:
            prog.kill()
        prog.wait()
        return 124
    print("%.4f" % (t1 - t0), flush=True)
    schliessen(d, fenster)
    try:
        return prog.wait(timeout=30)
    except subprocess.TimeoutExpired:
        print("the program did not end after the close request", file=sys.stderr)
        prog.kill()
        prog.wait()
        return 124


if __name__ == "__main__":
    sys.exit(main())

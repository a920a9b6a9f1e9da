// Asks a program's top-level window to close the way a window manager does:
// a WM_DELETE_WINDOW message, as the title bar's close button sends it.
//
//   qor_wmclose PID [TIMEOUT_MS]
//
// Waits up to TIMEOUT_MS (default 5000) for a mapped window of process PID
// (its _NET_WM_PID) that takes WM_DELETE_WINDOW, sends the message, and exits
// 0; exits 1 when no such window showed in time, 2 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

long pidOf(Display* d, Window w, Atom pidAtom) {
  Atom type;
  int format;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) == Success &&
      data && n == 1 && format == 32)
    pid = long(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

bool takesDelete(Display* d, Window w, Atom del) {
  Atom* protocols = nullptr;
  int n = 0;
  bool yes = false;
  if (XGetWMProtocols(d, w, &protocols, &n)) {
    for (int i = 0; i < n; ++i) yes = yes || protocols[i] == del;
    XFree(protocols);
  }
  return yes;
}

void collect(Display* d, Window w, std::vector<Window>& out) {
  Window root, parent, *kids = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return;
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back(kids[i]);
    collect(d, kids[i], out);
  }
  if (kids) XFree(kids);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qor_wmclose PID [TIMEOUT_MS]\n");
    return 2;
  }
  const long pid = std::atol(argv[1]);
  const long timeout = argc > 2 ? std::atol(argv[2]) : 5000;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 2;
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  do {
    std::vector<Window> all;
    collect(d, DefaultRootWindow(d), all);
    for (Window w : all) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) continue;
      if (pidOf(d, w, pidAtom) != pid || !takesDelete(d, w, del)) continue;
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(del);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &e);
      XFlush(d);
      XCloseDisplay(d);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < until);
  XCloseDisplay(d);
  return 1;
}

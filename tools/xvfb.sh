# Sourced by the test scripts: starts a private Xvfb on a free display, exports DISPLAY and stops
# the server when the script exits. Keeps an X server the caller already named in $XVFB_DISPLAY.
if [ -n "${XVFB_DISPLAY:-}" ]; then
  export DISPLAY=$XVFB_DISPLAY
else
  for n in $(seq 90 139); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  export DISPLAY=$display XVFB_DISPLAY=$display
fi

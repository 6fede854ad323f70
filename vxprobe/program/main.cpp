// vxprobe [ADDRESS-OR-NAME [COUNT]]: tells whether a listener answers, and how quickly.

#include "vxprobe/program/probe.h"

int main(int count, char** words) {
  vxprobe::ProbeArguments arguments = vxprobe::probe_arguments(count, words);
  arguments.window = &vxprobe::probe_window();
  return vxprobe::vxprobe_main(arguments);
}

/*
 * Keeps one event log for the whole run, which recordEvent appends to in order.
 */
#include "ui_fixture.h"

std::vector<SeenEvent>& seenEvents() {
    static std::vector<SeenEvent> events;
    return events;
}

int recordEvent(int panel, int control, int event, void*, int data1, int data2) {
    seenEvents().push_back(SeenEvent{panel, control, event, data1, data2});
    return 0;
}

// The mouse driver (interrupt 33h): keeps the position inside the ranges the
// program set, the buttons held, and calls the program's event handler, as an
// interrupt, for the changes it asked for.
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <algorithm>

namespace {

int16_t mouseX = 0, mouseY = 0;
uint16_t buttons = 0;
int16_t minX = 0, maxX = 639, minY = 0, maxY = 349;
PC_MouseHandler handler = nullptr;
uint16_t handlerMask = 0;

// Host changes waiting for the next service point, in order. Consecutive
// moves are merged; button changes are all kept.
struct HostChange {
    bool isButton;
    int x, y;
    int button;
    bool down;
};
constexpr int kQueueSize = 64;
HostChange queue[kQueueSize];
int queueCount = 0;
int hostX = 0, hostY = 0;

void DriverEntry() {}  // what the interrupt 33h vector points at

int16_t Clamp(int value, int16_t low, int16_t high)
{
    return static_cast<int16_t>(std::clamp(value, static_cast<int>(low), static_cast<int>(high)));
}

void Apply(const HostChange &c)
{
    uint16_t condition = 0;
    int16_t x = Clamp(c.x, minX, maxX);
    int16_t y = Clamp(c.y, minY, maxY);
    if (x != mouseX || y != mouseY)
        condition |= PC_MOUSE_MOVED;
    mouseX = x;
    mouseY = y;
    if (c.isButton) {
        uint16_t bit = static_cast<uint16_t>(1u << c.button);
        bool wasDown = buttons & bit;
        if (c.down != wasDown) {
            buttons ^= bit;
            if (c.button == 0)
                condition |= c.down ? PC_MOUSE_LEFT_DOWN : PC_MOUSE_LEFT_UP;
            else
                condition |= c.down ? PC_MOUSE_RIGHT_DOWN : PC_MOUSE_RIGHT_UP;
        }
    }
    if (handler && (condition & handlerMask))
        handler(condition, buttons, mouseX, mouseY);
}

void Queue(const HostChange &c)
{
    if (!c.isButton && queueCount > 0 && !queue[queueCount - 1].isButton) {
        queue[queueCount - 1] = c;
        return;
    }
    if (queueCount == kQueueSize)
        return;
    queue[queueCount++] = c;
}

}  // namespace

void PCL_MouseService()
{
    // Handlers run one after the other; a change queued meanwhile waits.
    int count = queueCount;
    HostChange pending[kQueueSize];
    std::copy(queue, queue + count, pending);
    queueCount = 0;
    for (int i = 0; i < count; i++)
        Apply(pending[i]);
}

uint16_t PC_MouseReset(uint16_t *buttonCount)
{
    if (buttonCount)
        *buttonCount = 0;
    if (!PC_GetVector(PC_INT_MOUSE))
        return 0;
    bool was = PC_DisableInterrupts();
    minX = 0;
    maxX = 639;
    minY = 0;
    maxY = 349;
    mouseX = 320;
    mouseY = 175;
    handler = nullptr;
    handlerMask = 0;
    PC_RestoreInterrupts(was);
    if (buttonCount)
        *buttonCount = 2;
    return 0xFFFF;
}

void PC_MouseGetState(uint16_t *b, int16_t *x, int16_t *y)
{
    *b = buttons;
    *x = mouseX;
    *y = mouseY;
}

void PC_MouseSetPosition(int16_t x, int16_t y)
{
    mouseX = Clamp(x, minX, maxX);
    mouseY = Clamp(y, minY, maxY);
}

void PC_MouseSetXRange(int16_t minimum, int16_t maximum)
{
    minX = std::min(minimum, maximum);
    maxX = std::max(minimum, maximum);
    PC_MouseSetPosition(mouseX, mouseY);
}

void PC_MouseSetYRange(int16_t minimum, int16_t maximum)
{
    minY = std::min(minimum, maximum);
    maxY = std::max(minimum, maximum);
    PC_MouseSetPosition(mouseX, mouseY);
}

void PC_MouseSetHandler(uint16_t mask, PC_MouseHandler routine)
{
    bool was = PC_DisableInterrupts();
    handler = routine;
    handlerMask = routine ? mask : 0;
    PC_RestoreInterrupts(was);
}

void PC_MouseHostMove(int x, int y)
{
    hostX = x;
    hostY = y;
    Queue(HostChange{false, x, y, 0, false});
}

void PC_MouseHostButton(int button, bool down)
{
    if (button < 0 || button > 1)
        return;
    Queue(HostChange{true, hostX, hostY, button, down});
}

void PCL_MouseReset()
{
    queueCount = 0;
    buttons = 0;
    hostX = hostY = 0;
    PC_SetVector(PC_INT_MOUSE, DriverEntry);
    PC_MouseReset(nullptr);
}

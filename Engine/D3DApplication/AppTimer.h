// The framework's timer: seconds from the performance counter (or from the
// millisecond timer when there is none), with a stop/start facility.
#pragma once

enum TimerCommand {
    TIMER_RESET = 0,
    TIMER_START = 1,
    TIMER_STOP = 2,
    TIMER_ADVANCE = 3,
    TIMER_GETABSOLUTETIME = 4,
    TIMER_GETAPPTIME = 5,
    TIMER_GETELAPSEDTIME = 6,
};

// One process-wide timer.  Reset and Stop return 0; GetAbsoluteTime the
// current time; GetAppTime the time since the base (0 until a Reset);
// GetElapsedTime the time since the previous elapsed query (or Reset, Start,
// Stop).  While stopped every command but Start and GetAbsoluteTime reads the
// stop time, and Advance moves that by a tenth of a second.  Any other command
// returns -1.
double AppTimer(int command);

"""The stories of the installed parts, read by scripts/gen-part-scenes.

Four friends, Pockle, Wendle, Quibb and Farro, fly away together. Each part is a few choice
puzzles; each puzzle has its intro (a caption a second), one idle line shown while the player
thinks, and two or three options, each with the two lines of its outcome. An option's name is
also its button sprite's name after "OPT_BTN_", which the lost-puzzle event reports. A part may
open with an intro cinematic, played the first time the part starts.

The part numbers and puzzle counts must match scripts/gen-progression's table.
"""

from dataclasses import dataclass, field
from typing import List, Optional, Tuple


@dataclass
class Option:
    name: str
    correct: bool
    lines: Tuple[str, str]
    premium: bool = False


def right(name, *lines):
    return Option(name, True, lines)


def wrong(name, *lines):
    return Option(name, False, lines)


def premium(name, *lines):
    """A right answer taken only after a rewarded ad."""
    return Option(name, True, lines, premium=True)


@dataclass
class Puzzle:
    name: str
    intro: Tuple[str, ...]
    idle: str
    options: List[Option]


@dataclass
class Part:
    act: int
    number: int
    lose: str
    win: str
    puzzles: List[Puzzle]
    intro: Optional[Tuple[str, ...]] = field(default=None)


PARTS = [
    Part(1, 1, lose="Missed the flight!", win="Checked in!", puzzles=[
        Puzzle("Ticket",
               ("Pockle reaches the check-in desk and pats every pocket.",
                'Wendle: "Pockle, the agent wants your ticket."'),
               "The agent taps the desk and waits.", [
                   right("ShowTicket",
                         "Pockle finds the ticket in a sock and shows it.",
                         'The agent stamps it: "Next!"'),
                   wrong("ShoutLoudly",
                         "Pockle shouts that tickets are a myth.",
                         "Security walks Pockle back to the end of the queue."),
               ]),
        Puzzle("Suitcase",
               ("Wendle heaves the suitcase onto the scale.",
                "The scale blinks: too heavy by three kilos."),
               "Wendle stares at the blinking scale.", [
                   right("MoveBooks",
                         "Wendle moves the books into Quibb's backpack.",
                         "The scale turns green."),
                   wrong("SitOnCase",
                         "Wendle sits on the suitcase to make it lighter.",
                         "The scale gives up and so does the agent."),
                   wrong("HideCase",
                         "Wendle hides the suitcase behind a plant.",
                         "The plant is not fooled. Neither is the agent."),
               ]),
        Puzzle("Boarding",
               ("Quibb cannot find the boarding gate on the board.",
                "Farro is busy reading a map of the wrong airport."),
               "The departures board flickers.", [
                   right("AskFarro",
                         "Quibb turns Farro's map the right way up.",
                         'Farro: "Gate 4! Everyone, run!" The four make it.'),
                   wrong("RunAnywhere",
                         "Quibb runs through the nearest door.",
                         "It is the baggage hall. The plane leaves without them."),
               ]),
    ]),
    Part(1, 2, lose="Stuck in the queue!", win="Through security!", puzzles=[
        Puzzle("Queue",
               ("Past check-in, Wendle leads the four into the longest queue in the hall.",
                'Quibb: "Wendle, this queue is for the lost-luggage office."'),
               "Farro checks the clock and sighs.", [
                   right("ReadTheSign",
                         'Wendle squints at the sign: "Security, left."',
                         "The four slip into the right queue."),
                   premium("AskAPilot",
                           "Farro asks a passing pilot for the way.",
                           "The pilot walks them straight to security."),
                   wrong("WaitItOut",
                         "Wendle waits an hour to reach the desk.",
                         "The clerk hands Wendle a form for a lost umbrella."),
               ]),
        Puzzle("Security",
               ("At security, Quibb's bag beeps on the belt.",
                'The officer: "Anything metal in there?"'),
               "The belt hums while the officer waits.", [
                   right("EmptyPockets",
                         "Quibb empties a pocket: forks, spoons, a tiny anvil.",
                         "The officer waves the four through."),
                   wrong("BlameFarro",
                         "Quibb points at Farro.",
                         "Both of them are sent to the back of the queue."),
               ]),
    ]),
    Part(1, 3, lose="Left behind!", win="Found everyone!",
         intro=("The plane is late, so the four wander the lounge.",
                'Quibb: "I will be right back."'),
         puzzles=[
             Puzzle("Passport",
                    ("In the departure lounge, Farro pats an empty pocket.",
                     'Farro: "My passport! It was here a minute ago."'),
                    "Farro turns in slow circles.", [
                        wrong("CheckTheBin",
                              "Farro digs through the bin.",
                              "A cleaner escorts Farro out of the lounge."),
                        right("RetraceSteps",
                              "Farro walks back past the cafe.",
                              "The passport waits on a chair, under a bun."),
                    ]),
             Puzzle("Quibb",
                    ("Now Quibb is missing.",
                     'Pockle: "Last I saw, Quibb was following a duck."'),
                    "The lounge clock ticks on.", [
                        right("CallTheDesk",
                              "Wendle asks the desk to call for Quibb.",
                              "Quibb waddles back, duck in tow."),
                        wrong("ShoutForQuibb",
                              "Pockle shouts for Quibb at the top of his voice.",
                              "Security asks the four to leave the lounge."),
                        wrong("FollowTheDuck",
                              "Pockle follows a duck into the staff area.",
                              "The door locks behind him."),
                    ]),
             Puzzle("Gate",
                    ("All four together at last, but the gate has changed.",
                     'Wendle: "The board says gate nine... or six?"'),
                    "The board flickers.", [
                        wrong("TurnTheBoard",
                              "Wendle reads the board upside down.",
                              "They reach gate six as it closes."),
                        right("HearTheCall",
                              'Farro hears the call: "Last call, gate nine."',
                              "The four run to gate nine just in time."),
                    ]),
         ]),
    Part(1, 4, lose="Too late!", win="Made it to gate 31!", puzzles=[
        Puzzle("Speaker",
               ('At gate nine a speaker crackles: "Flight 12 now boards at gate 31."',
                'Wendle: "Thirty-one? That is the far end of the airport!"'),
               "The speaker hisses and pops.", [
                   right("FollowTheSigns",
                         "Wendle follows the yellow signs to the east wing.",
                         "The signs lead the four straight to the tram."),
                   wrong("WaitForMore",
                         "The four wait for the speaker to say more.",
                         'At last it does: "Gate 31 is now closed."'),
               ]),
        Puzzle("Tram",
               ("The airport tram slides up, packed to the doors.",
                'Pockle: "There is room for one more, if the one is small."'),
               "The tram doors chime, about to close.", [
                   wrong("SqueezeIn",
                         "The four squeeze in and the doors jam on Farro's bag.",
                         "The tram will not move until they all get off."),
                   right("TakeTheNext",
                         "The four wait a minute for the next tram.",
                         "It is empty. They ride it to the east wing."),
               ]),
        Puzzle("Shoelace",
               ("Halfway down the east wing, Quibb's shoelace comes undone.",
                'Quibb: "Go on without me! No, wait for me!"'),
               "Quibb hops on one foot.", [
                   right("DoubleKnot",
                         "Wendle ties Quibb's lace in a double knot.",
                         "Quibb runs faster than all of them."),
                   wrong("HopAlong",
                         "Quibb hops the rest of the way.",
                         "He hops into a bakery and will not come out."),
                   wrong("KickTheShoeOff",
                         "Quibb kicks the shoe off down the hall.",
                         "It lands in a fountain; fishing it out takes twenty minutes."),
               ]),
        Puzzle("Stairs",
               ("Gate 31 is up a broken escalator.",
                'Farro: "There is a lift over there... with a queue."'),
               "A lift bell dings somewhere below.", [
                   wrong("WaitForTheLift",
                         "The four join the queue for the lift.",
                         "It comes full of a school trip, twice."),
                   right("ClimbTheStairs",
                         "The four climb the escalator two steps at a time.",
                         "They reach gate 31 puffing, but in time."),
               ]),
    ]),
    Part(1, 5, lose="Stuck on the walkway!", win="Pier B at last!", puzzles=[
        Puzzle("Walkway",
               ('A note is taped to gate 31: "Flight 12 boards at pier B."',
                "A moving walkway stretches towards pier B, out of sight."),
               "The walkway rolls on and on.", [
                   right("WalkOnIt",
                         "The four walk along the walkway, twice as fast.",
                         "Pier B comes into view in no time."),
                   premium("HailABuggy",
                           "Farro waves down a passing buggy.",
                           "It beeps them all the way to pier B."),
                   wrong("RunTheWrongWay",
                         "Pockle runs up the walkway that comes the other way.",
                         "Ten minutes later he is back at gate 31."),
               ]),
        Puzzle("Suitcase",
               ("At the end of the walkway, Wendle's suitcase wheel sticks in the comb plate.",
                "The walkway groans. People pile up behind."),
               "The walkway alarm beeps softly.", [
                   wrong("PullHarder",
                         "Wendle pulls harder and the handle comes off.",
                         "The suitcase rides back to the start, and Wendle after it."),
                   right("PressTheStop",
                         "Quibb presses the red stop button.",
                         "Wendle frees the wheel and the walkway starts again."),
               ]),
    ]),
    Part(1, 6, lose="The plane left without them!", win="Cleared for take-off!", puzzles=[
        Puzzle("BoardingPass",
               ("At pier B the gate agent asks for boarding passes.",
                'Farro: "I used mine as a bookmark... in which book?"'),
               "The gate agent drums her fingers.", [
                   wrong("DrawOne",
                         "Pockle draws Farro a boarding pass in crayon.",
                         "It is very good, but it does not scan."),
                   right("CheckThePhone",
                         "Quibb finds Farro's pass on Farro's phone.",
                         "The scanner beeps green."),
                   wrong("ShowTheMap",
                         "Farro shows the agent his map of the wrong airport.",
                         "The agent asks Farro to step aside."),
               ]),
        Puzzle("Seat",
               ("On board, someone is sitting in Wendle's seat.",
                "It is a large man with a larger sandwich."),
               "The cabin crew close the overhead bins.", [
                   right("AskTheCrew",
                         "Wendle asks the crew, who find the man his own seat.",
                         "He moves, sandwich and all."),
                   wrong("SitOnTheArmrest",
                         "Wendle perches on the armrest.",
                         "The crew ask Wendle to leave the plane."),
               ]),
        Puzzle("Doors",
               ("The doors are closing and Pockle is still in the shop.",
                'Pockle, far away: "One more snack!"'),
               "The engines begin to whine.", [
                   wrong("HoldTheDoor",
                         "Farro holds the plane door open with one foot.",
                         "The captain is not pleased. The four are walked off the plane."),
                   right("CallPockle",
                         "Quibb calls Pockle's name down the jet bridge.",
                         "Pockle sprints aboard as the door seals. Take-off!"),
               ]),
    ]),
    Part(2, 14, lose="Lost in the storm!", win="Through the storm!",
         intro=("Lightning flashes outside the window.",
                'The captain: "We are flying through the eye of the storm. Hold on."'),
         puzzles=[
             Puzzle("Trolley",
                    ("The plane lurches and the snack trolley rolls loose.",
                     "It rattles down the aisle, straight at Quibb."),
                    "The trolley rattles closer.", [
                        right("GrabTheBrake",
                              "Wendle leans out and stamps on the trolley's brake.",
                              "It stops a nose away from Quibb."),
                        wrong("DuckUnderIt",
                              "Quibb ducks under his seat.",
                              "The trolley hits the cockpit door; the captain turns back."),
                    ]),
             Puzzle("Masks",
                    ("The lights flicker and the oxygen masks drop.",
                     "Pockle puts his mask on his ear."),
                    "The masks swing on their cords.", [
                        wrong("PanicLoudly",
                              "Farro panics very loudly.",
                              "The whole row joins in, and the crew turn the plane around."),
                        right("OwnMaskFirst",
                              "Farro puts on his own mask first, then fixes Pockle's.",
                              "Everyone breathes easy."),
                        wrong("SharePockles",
                              "Farro tries to share Pockle's mask.",
                              "Neither of them gets any air; the crew take over."),
                    ]),
             Puzzle("Window",
                    ("Through the window a ring of clear sky opens: the eye.",
                     'Wendle: "If the captain saw that, we could fly straight out!"'),
                    "Rain drums on the window.", [
                        right("CallTheCrew",
                              "Wendle presses the call button and points at the clear sky.",
                              "The captain steers into the eye and out of the storm."),
                        wrong("PullTheShade",
                              "Wendle pulls the shade down and hopes.",
                              "The plane circles the storm until it has to turn back."),
                    ]),
         ]),
]

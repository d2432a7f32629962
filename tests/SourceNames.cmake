# Checks that domain numbers are written by name in the sources (cmake -DSRC=<dir> -P ...):
# product categories (PC_*), label kinds (LT_*, LP_*), messages (msg::*, generated from
# data/messages.txt) and the fields of the records (each record's F_* constants). It refuses a
# category compared with a digit, a label added with a digit, a bare number given to a call that
# takes a message, a message constant defined by its number (the number lives in
# data/messages.txt only), and a record field declared or accessed by its index.

# Calls whose first argument is a message number.
set(MESSAGE_CALLS
  GetUnicodeString ShowError ShowErrorMessage MetaRaise UpdateFailed UpdateByPackageManager
  SetupUnit SetupQuestion SetupLogin RoomTitle MessageText EnglishText DrawMessage DownloadFailed
  CurrentLanguageString BuildReport AddOverview ServerText Caption SetHoverMessage)
list(JOIN MESSAGE_CALLS "|" calls)

set(PATTERNS
  "GetCategory\\(\\)[ \t]*[=!<>]=?[ \t]*[0-9]"
  "a product category compared with a number (use its PC_ name)"
  "AddLabel\\([^,()]*,[ \t]*[0-9]"
  "a label kind given as a number (use its LT_ name)"
  "(^|[^A-Za-z0-9_])(${calls})\\([ \t]*[1-9]"
  "a message given by its number (use its msg:: name, generated from data/messages.txt)"
  "constexpr int (k?Msg|k?Txt|MSG_)[A-Za-z0-9_]*[ \t]*=[ \t]*[0-9]"
  "a message constant defined by its number (define it from its msg:: name)"
  "Add[A-Za-z]+Field\\([^,]*,[ \t]*[0-9]"
  "a record field declared by its index (use the record's F_ name)"
  "(^|[^A-Za-z0-9_.>])(Get|Set)[A-Za-z]*Val\\([ \t]*[0-9]"
  "a record field read or written by its index (use the record's F_ name)")
list(LENGTH PATTERNS n)
math(EXPR last "${n} - 1")

set(faults 0)
file(GLOB_RECURSE sources RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
foreach(f IN LISTS sources)
  file(STRINGS "${SRC}/${f}" lines)
  set(lineno 0)
  foreach(line IN LISTS lines)
    math(EXPR lineno "${lineno} + 1")
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    foreach(i RANGE 0 ${last} 2)
      math(EXPR j "${i} + 1")
      list(GET PATTERNS ${i} pattern)
      if(line MATCHES "${pattern}")
        list(GET PATTERNS ${j} why)
        message(SEND_ERROR "${f}:${lineno}: ${why}:\n  ${line}")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} number(s) without their name in the sources")
endif()
message(STATUS "Categories, labels, messages and record fields are written by name")

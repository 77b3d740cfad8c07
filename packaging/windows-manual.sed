# The manual pages as Windows users read them, in plain text: no line
# justified, no word broken at a hyphen, and each example in cmd's words
# where the page gives a POSIX shell's. Run over a page before groff.
/^\.TH /a\
.na\
.nh\
.cflags 0 - \(hy \(em
s/^The same answers piped in: no answer/The same answers, one a line in answers.txt, piped in: no answer/
s/^\$ printf \\(aqy\\en01:00:00\\en02:00:00\\en30\\en\\(aq | vexaset$/C:\\e> type answers.txt | vexaset/
s/^A scripted run with the time frame off and a timeout of 5 seconds:$/A scripted run with the time frame off and a timeout of 5 seconds, from an\
answers file that holds an empty line, then 5:/
s/^\$ printf \\(aq\\en5\\en\\(aq | vexaset$/C:\\e> vexaset < answers.txt/
# cmd passes both forms as they are typed: no quotes, which it would pass on.
/^Quote both forms for the shell, as$/,/^the dialogue then runs instead\.$/c\
In cmd both forms are typed as they are, with no quotes.
s/^The help, with the switch quoted for the shell, in either form:$/The help, in either form:/
s/^\$ vexaset \\(aq\(\\-\|\/\)?\\(aq$/C:\\e> vexaset \1?/
s/^\$ /C:\\e> /
# vexaget's comparison of many machines' files is a pipe into jq, which a
# Windows machine seldom has: left out there.
/^Find the machines whose file differs/,/^\.RE$/d

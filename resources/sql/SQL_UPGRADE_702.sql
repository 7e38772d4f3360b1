/* Schema of version 7.02: wider default columns of the person list, so that a birth number with its
   slash ("855315/1002") and a five-digit employee number are shown whole; a number cut short ends in
   an ellipsis at the left edge and looks aligned the other way than its neighbours. Only rows still
   holding the old default width change: a width the user set stays. The file is UTF-8 (run it with
   "isql-fb -ch UTF8"). */

UPDATE columns1 SET width = 64 WHERE tag = 1 AND colname = 'cisprac' AND width = 50;
UPDATE columns1 SET width = 112 WHERE tag = 11 AND colname = 'rodcis' AND width = 80;

UPDATE columns1X SET width = 64 WHERE tag = 1 AND colname = 'cisprac' AND width = 50;
UPDATE columns1X SET width = 112 WHERE tag = 11 AND colname = 'rodcis' AND width = 80;

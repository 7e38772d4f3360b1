select e.cisprac, e.rodcis, e.prijmeni, e.jmeno, e.titul, e.datumnar, e.mistonar, e.rodprijm,
       e.ulice, e.cp, e.obec, e.psc, e.typeldp, e.vcinod, e.datumvyhot,
       e.x1kod, e.x1od, e.x1do, e.x1dny, e.x1vymzak
from p_eldp e
where e.soubor = :soubor
order by e.prijmeni, e.jmeno, e.id

select e.cisprac, e.rodcis, e.prijmeni, e.jmeno, e.titul, e.datumnar, e.mistonar, e.rodprijm,
       e.ulice, e.cp, e.obec, e.psc, e.akce, e.jobfrom, e.jobto, e.datumvyhot
from p_prodhl e
where e.soubor = :soubor
order by e.prijmeni, e.jmeno, e.id
